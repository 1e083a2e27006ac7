// The generated characters, JIG models, sound effects and music, read back from ./data through
// the game's own readers (the tests run in the build folder).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/Texture.h"
#include "models/JIGModel.h"
#include "models/MD2Model.h"
#include "support/FileBytes.h"

namespace {

// Reads generated characters, models, sounds and music from disk and measures whether they fit
// what the game expects of them. The small fixtures parse a file, keep the result and a success
// flag, and the tests stop at a false flag before they touch frames or vertices. Geometry is
// judged by vertex extents, distances and signed volume, and skins by mean colour and spread of
// brightness. Sound files are walked chunk by chunk or page by page here, then also opened through
// SDL_mixer, which the mixer fixture starts and closes around each test.
uint32_t Little32(const std::vector<unsigned char>& b, size_t at)
{
    // Lowest byte first. The top byte is widened to unsigned before the shift, since a value of
    // 128 or more moved up 24 places would not fit a signed int. There is no bounds check, so at +
    // 3 must lie inside the vector.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((uint32_t)b[at + 3] << 24);
}

// A power of two has a single bit set, which v - 1 clears: 256 & 255 is 0, but 96 & 95 is 64. The
// first test keeps out zero, which would otherwise pass.
bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

float Distance(const CVector3& a, const CVector3& b) { return (a - b).Length(); }

// The character animation loops, first and last frame.
const int kLoops[20][2] = {{0, 39}, {40, 45}, {46, 53}, {54, 57}, {58, 61}, {62, 65}, {66, 71},
                           {72, 83}, {84, 94}, {95, 111}, {112, 122}, {123, 134}, {135, 153}, {154, 159},
                           {160, 168}, {169, 172}, {173, 177}, {178, 183}, {184, 189}, {190, 197}};

struct Skin {
    int _width = 0, _height = 0;
    // Per channel, on a scale of 0 to 1. ReadSkin adds to these values, so it needs a freshly made
    // Skin.
    double _mean[3] = {0, 0, 0};
    double _spread = 0;   // standard deviation of the brightness
};

bool ReadSkin(const std::string& path, Skin* skin)
{
    Texture t;
    if (!t.ReadSDLImage(path.c_str()))
        return false;
    skin->_width = t._width;
    skin->_height = t._height;
    // Bytes per pixel, used as the stride. The loop reads the first three bytes of each pixel, and
    // a fourth would be stepped over.
    int channels = (int)(t._bpp / 8);
    double sum = 0, sum2 = 0;
    size_t n = (size_t)t._width * t._height;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char* p = &t._data[i * channels];
        double l = (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0;
        for (int c = 0; c < 3; ++c) skin->_mean[c] += p[c] / 255.0 / n;
        sum += l;
        sum2 += l * l;
    }
    // Variance as the mean of the squares minus the square of the mean. For a flat picture
    // rounding can push that slightly below zero, and the clamp keeps the square root from giving
    // NaN.
    skin->_spread = std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n)));
    return true;
}

// A character's body and weapon, parsed as the game parses them.
class Character {
public:
    std::string _dir;
    MD2Model _body, _weapon;
    // Kept after parsing so that the skin test can read the picture size straight from the file
    // header.
    std::vector<unsigned char> _bodyBytes, _weaponBytes;
    bool _ok = false;

    // Parses both files with stderr captured, so that even a warning from a successful parse fails
    // the test. A constructor cannot use fatal assertions, so the outcome goes into _ok and each
    // test must assert it before using the models.
    explicit Character(const std::string& name) : _dir("data/models/" + name + "/")
    {
        _bodyBytes = ReadFileBytes(_dir + "tris.md2");
        _weaponBytes = ReadFileBytes(_dir + "weapon.md2");
        testing::internal::CaptureStderr();
        bool body = _body.Parse(_bodyBytes.data(), _bodyBytes.size(), (_dir + "tris.md2").c_str());
        bool weapon = _weapon.Parse(_weaponBytes.data(), _weaponBytes.size(), (_dir + "weapon.md2").c_str());
        std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ("", messages);
        _ok = body && weapon;
    }
    const CVector3* Frame(const MD2Model& m, int f) const { return m._keyFrames[f]._vertices; }
};

class Characters : public testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(Characters, LoadWithTheFullFrameTableWithinTheDrawingBuffer)
{
    Character c(GetParam());
    ASSERT_TRUE(c._ok) << c._dir;
    // The loop table ends at frame 197, so 198 frames are needed for every entry to be valid.
    EXPECT_EQ(198, c._body._numFrames);
    EXPECT_EQ(198, c._weapon._numFrames);
    EXPECT_LE(c._body._numVertices, 500);
    EXPECT_LE(c._weapon._numVertices, 500);
    EXPECT_GT(c._body._numTriangles, 300) << "a real character, not a placeholder";
}

TEST_P(Characters, SkinsMatchTheirHeadersAndCarryDetail)
{
    Character c(GetParam());
    ASSERT_TRUE(c._ok);
    struct {
        const std::vector<unsigned char>* bytes;
        std::string skin;
    } pairs[] = {{&c._bodyBytes, c._dir + "skin.jpg"}, {&c._weaponBytes, c._dir + "weapon.jpg"}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.skin);
        Skin skin;
        ASSERT_TRUE(ReadSkin(p.skin, &skin));
        // Bytes 8 and 12 of an MD2 header hold the skin's width and height. The file's texture
        // coordinates are in those pixels, so a picture of another size would not match them.
        EXPECT_EQ((int)Little32(*p.bytes, 8), skin._width);
        EXPECT_EQ((int)Little32(*p.bytes, 12), skin._height);
        EXPECT_TRUE(PowerOfTwo(skin._width) && PowerOfTwo(skin._height));
        EXPECT_GT(skin._spread, 0.05) << "painted, not a flat colour";
    }
}

TEST_P(Characters, StandsOnTheGroundAboutFiftySixUnitsTall)
{
    Character c(GetParam());
    ASSERT_TRUE(c._ok);
    // The reader turns the file's z (up) into y.
    for (int f = kLoops[0][0]; f <= kLoops[0][1]; ++f) {
        const CVector3* v = c.Frame(c._body, f);
        // Start values beyond any real vertex, so the first one replaces both.
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i < c._body._numVertices; ++i) {
            low = std::min(low, v[i].y);
            high = std::max(high, v[i].y);
        }
        // With the height limits below, this puts the feet between -31.5 and -28.5 and the top of
        // the head between about 18.5 and 33.5.
        EXPECT_NEAR(-30.0f, low, 1.5f) << "frame " << f;
        EXPECT_GT(high - low, 50.0f) << "frame " << f;
        EXPECT_LT(high - low, 62.0f) << "frame " << f;
    }
}

TEST_P(Characters, EveryLoopMovesAndDeathsEndLyingDown)
{
    Character c(GetParam());
    ASSERT_TRUE(c._ok);
    for (int loop = 0; loop < 20; ++loop) {
        int first = kLoops[loop][0], last = kLoops[loop][1];
        // The largest distance of any vertex from its place in the loop's first frame, taken over
        // all later frames. Comparing only the first and last frames would miss a loop that
        // returns to its starting pose.
        float moved = 0;
        for (int f = first + 1; f <= last; ++f)
            for (int i = 0; i < c._body._numVertices; ++i)
                moved = std::max(moved, Distance(c.Frame(c._body, f)[i], c.Frame(c._body, first)[i]));
        EXPECT_GT(moved, 1.5f) << "loop " << loop << " stands still";
    }
    // The last four loops are the deaths, and only their final frames, 177, 183, 189 and 197, have
    // to be low.
    for (int loop = 16; loop < 20; ++loop) {
        const CVector3* v = c.Frame(c._body, kLoops[loop][1]);
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i < c._body._numVertices; ++i) {
            low = std::min(low, v[i].y);
            high = std::max(high, v[i].y);
        }
        EXPECT_NEAR(-30.0f, low, 1.5f) << "death loop " << loop;
        EXPECT_LT(high - low, 25.0f) << "death loop " << loop << " does not end on the ground";
    }
}

TEST_P(Characters, WeaponStaysInTheRightHandFacingForward)
{
    Character c(GetParam());
    ASSERT_TRUE(c._ok);
    for (int f = 0; f < 198; ++f) {
        const CVector3* body = c.Frame(c._body, f);
        const CVector3* weapon = c.Frame(c._weapon, f);
        // The smallest gap between any weapon vertex and any body vertex, found by trying every
        // pair in all 198 frames. One close pair is enough, so this shows contact but not which
        // part of the body is touched.
        float nearest = 1e9f;
        for (int w = 0; w < c._weapon._numVertices; ++w)
            for (int b = 0; b < c._body._numVertices; ++b)
                nearest = std::min(nearest, Distance(weapon[w], body[b]));
        EXPECT_LT(nearest, 2.5f) << "frame " << f << ": the weapon floats away from the body";
    }
    // Standing, the weapon is held in front (+x) on the right side (the file's -y, the world's +z).
    for (int f = kLoops[0][0]; f <= kLoops[0][1]; ++f) {
        CVector3 sum;
        for (int w = 0; w < c._weapon._numVertices; ++w) sum += c.Frame(c._weapon, f)[w];
        // The average of the weapon's vertices stands for its position, so single vertices may
        // still lie behind or to the left.
        sum *= 1.0f / c._weapon._numVertices;
        EXPECT_GT(sum.x, 2.0f) << "frame " << f;
        EXPECT_GT(sum.z, 0.0f) << "frame " << f;
    }
}

// The signed volume enclosed by the triangles: positive when they wind counter-clockwise seen
// from outside.
template <typename Face>
double SignedVolume(const CVector3* v, const Face* faces, int count)
{
    // Each triangle adds the triple product a · (b × c), six times the signed volume of the
    // tetrahedron it forms with the origin. For the three unit points on x, y and z in that order
    // the result is 1/6, and swapping two of them gives -1/6. On a closed mesh the parts outside
    // cancel, so the model need not surround the origin.
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const CVector3& a = v[faces[i]._vertexIndex[0]];
        const CVector3& b = v[faces[i]._vertexIndex[1]];
        const CVector3& c = v[faces[i]._vertexIndex[2]];
        sum += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
    }
    return sum / 6.0;
}

TEST_P(Characters, TrianglesWindClockwiseForTheFrontFaceCulling)
{
    // Characters are drawn with glCullFace(GL_FRONT): their outside must wind clockwise.
    Character c(GetParam());
    ASSERT_TRUE(c._ok);
    // A sample of poses: the first frame, the ends of loops 1 and 17, and one from the middle of
    // loop 7.
    for (int f : {0, 45, 80, 183}) {
        EXPECT_LT(SignedVolume(c.Frame(c._body, f), c._body._triangles, c._body._numTriangles), 0.0) << "frame " << f;
        EXPECT_LT(SignedVolume(c.Frame(c._weapon, f), c._weapon._triangles, c._weapon._numTriangles), 0.0) << "frame " << f;
    }
}

// Runs every Characters test once per name. The name is also the folder under data/models, so a
// new character only has to be added here.
INSTANTIATE_TEST_SUITE_P(DataSet, Characters, testing::Values("trooper", "stalker"));

TEST(DataSetCharacters, TheTwoAreClearlyDifferent)
{
    Character trooper("trooper"), stalker("stalker");
    ASSERT_TRUE(trooper._ok && stalker._ok);
    Skin a, b;
    ASSERT_TRUE(ReadSkin("data/models/trooper/skin.jpg", &a));
    ASSERT_TRUE(ReadSkin("data/models/stalker/skin.jpg", &b));
    double colour = 0;
    // The differences of the three channel means are added, so the limit of 0.15 is an average of
    // 0.05 per channel.
    for (int k = 0; k < 3; ++k) colour += std::fabs(a._mean[k] - b._mean[k]);
    EXPECT_GT(colour, 0.15) << "skins of the same colour";
    // Different build: the silhouettes of the first stand frame differ in depth or width.
    auto extent = [](const Character& c, int axis) {
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < c._body._numVertices; ++i) {
            const CVector3& v = c._body._keyFrames[0]._vertices[i];
            float x = axis == 0 ? v.x : v.z;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        return hi - lo;
    };
    // Differences in depth and width are added, so 3 units in one and 6 in the other pass together
    // although neither would alone.
    EXPECT_GT(std::fabs(extent(trooper, 0) - extent(stalker, 0)) + std::fabs(extent(trooper, 1) - extent(stalker, 1)), 8.0f);
}

namespace {

struct JIG {
    JIGModel _model;
    bool _ok = false;
    // Takes the path without its extension, as the skin beside the model shares the same base
    // name. Both output streams are captured, and any text on either fails the test.
    explicit JIG(const std::string& base)
    {
        std::vector<unsigned char> bytes = ReadFileBytes(base + ".jig");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        _ok = _model.Parse(bytes.data(), bytes.size(), (base + ".jig").c_str());
        std::string err = testing::internal::GetCapturedStderr();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ("", err + out);
    }
    // Finds the box around one frame's vertices. The frame must exist, and a model without
    // vertices would leave lo at its huge start value and hi at its negative one.
    void Bounds(int frame, CVector3* lo, CVector3* hi) const
    {
        *lo = CVector3(1e9f, 1e9f, 1e9f);
        *hi = CVector3(-1e9f, -1e9f, -1e9f);
        for (int i = 0; i < _model._numVertices; ++i) {
            const CVector3& v = _model._keyFrames[frame]._vertices[i];
            lo->x = std::min(lo->x, v.x); lo->y = std::min(lo->y, v.y); lo->z = std::min(lo->z, v.z);
            hi->x = std::max(hi->x, v.x); hi->y = std::max(hi->y, v.y); hi->z = std::max(hi->z, v.z);
        }
    }
};

}  // namespace

TEST(DataSetJIG, EveryModelHasUnitNormalsInEveryFrameAndASkin)
{
    const char* bases[] = {"data/jig/shield", "data/jig/shieldgenerator", "data/jig/nave", "data/jig/brelix"};
    for (const char* base : bases) {
        SCOPED_TRACE(base);
        JIG jig(base);
        ASSERT_TRUE(jig._ok);
        // Without this a model with no normals would pass, because the loops below would check
        // nothing.
        ASSERT_GT(jig._model._numNormals, 0);
        for (int f = 0; f < jig._model._numFrames; ++f)
            for (int n = 0; n < jig._model._numNormals; ++n)
                ASSERT_NEAR(1.0f, jig._model._keyFrames[f]._normals[n].Length(), 1e-3f) << "frame " << f << " normal " << n;
        // drawn with back faces culled: the outside winds counter-clockwise
        for (int f = 0; f < jig._model._numFrames; ++f)
            EXPECT_GT(SignedVolume(jig._model._keyFrames[f]._vertices, jig._model._faces, jig._model._numFaces), 0.0) << "frame " << f;
        Skin skin;
        ASSERT_TRUE(ReadSkin(std::string(base) + ".jpg", &skin));
        EXPECT_TRUE(PowerOfTwo(skin._width) && PowerOfTwo(skin._height));
        EXPECT_GT(skin._spread, 0.05);
    }
}

TEST(DataSetJIG, ShieldIsASphereMatchingItsCollisionRadius)
{
    JIG jig("data/jig/shield");
    ASSERT_TRUE(jig._ok);
    // Scaled by radius x 0.1 it must reach sqrt(38) x radius sideways.
    const float expected = std::sqrt(38.0f) * 10.0f;
    for (int i = 0; i < jig._model._numVertices; ++i)
        ASSERT_NEAR(expected, jig._model._keyFrames[0]._vertices[i].Length(), 0.6f) << "vertex " << i;
    EXPECT_GE(jig._model._numVertices, 200) << "smooth enough to pass for a bubble";
}

TEST(DataSetJIG, GeneratorStandsOnItsBaseWithTheEmitterWhereTheRayEnds)
{
    JIG jig("data/jig/shieldgenerator");
    ASSERT_TRUE(jig._ok);
    CVector3 lo, hi;
    jig.Bounds(0, &lo, &hi);
    EXPECT_NEAR(0.0f, lo.y, 0.5f);
    EXPECT_LE(hi.x - lo.x, 75.0f);
    EXPECT_LE(hi.z - lo.z, 75.0f);
    // The top must rise above the emitter's height, so that the point at 150 lies within the
    // model's extent.
    EXPECT_GT(hi.y, 150.0f);
    // the emitter: geometry close round the point (0, 150, 0)
    float nearest = 1e9f;
    for (int i = 0; i < jig._model._numVertices; ++i)
        nearest = std::min(nearest, Distance(jig._model._keyFrames[0]._vertices[i], CVector3(0, 150, 0)));
    EXPECT_LT(nearest, 10.0f);
}

TEST(DataSetJIG, ShipIsAboutFourHundredLongWithItsKeelOnThePlateau)
{
    JIG jig("data/jig/nave");
    ASSERT_TRUE(jig._ok);
    CVector3 lo, hi;
    jig.Bounds(0, &lo, &hi);
    // The longer horizontal side counts as the length, so the ship may point along x or z.
    float length = std::max(hi.x - lo.x, hi.z - lo.z);
    EXPECT_GT(length, 360.0f);
    EXPECT_LT(length, 440.0f);
    EXPECT_NEAR(-33.0f, lo.y, 1.5f);
}

TEST(DataSetJIG, TitleSpellsTheWordInFrameZeroAndIsScatteredInFrameThree)
{
    JIG jig("data/jig/brelix");
    ASSERT_TRUE(jig._ok);
    // Frame 3 is read further down, so at least four frames must exist.
    ASSERT_GE(jig._model._numFrames, 4);
    CVector3 lo, hi;
    jig.Bounds(0, &lo, &hi);
    EXPECT_NEAR(0.0f, lo.x, 1.0f);
    // Together the four limits fix a box about 120 wide and 40 high, with its left edge at 0 and
    // its lower edge at 15.
    EXPECT_NEAR(120.0f, hi.x, 1.0f);
    EXPECT_NEAR(15.0f, lo.y, 1.0f);
    EXPECT_NEAR(55.0f, hi.y, 1.0f);
    double moved = 0;
    for (int i = 0; i < jig._model._numVertices; ++i)
        moved += Distance(jig._model._keyFrames[3]._vertices[i], jig._model._keyFrames[0]._vertices[i]);
    // An average over all vertices, so a few letters flying far can make up for others that barely
    // move.
    EXPECT_GT(moved / jig._model._numVertices, 30.0) << "frame 3 is not scattered";
}

namespace {

struct Wave {
    int _format = 0, _channels = 0, _rate = 0, _bits = 0;
    // Samples of all channels in file order, interleaved, so a stereo sound holds two per moment.
    std::vector<int16_t> _samples;
};

// Walks the chunks after the 12-byte RIFF header, taking the format from one and the samples from
// the other, and stepping over any it doesn't know. It fails on a wrong signature, on a chunk that
// runs past the end of the file, and when no samples were found.
bool ReadWave(const std::string& path, Wave* w)
{
    std::vector<unsigned char> b = ReadFileBytes(path);
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string id(b.begin() + at, b.begin() + at + 4);
        uint32_t size = Little32(b, at + 4);
        if (at + 8 + size > b.size())
            return false;
        if (id == "fmt ") {
            w->_format = b[at + 8] | (b[at + 9] << 8);
            w->_channels = b[at + 10] | (b[at + 11] << 8);
            w->_rate = (int)Little32(b, at + 12);
            w->_bits = b[at + 22] | (b[at + 23] << 8);
        } else if (id == "data") {
            // Two bytes make a sample, low byte first, and the cast restores the sign: FF FF
            // becomes -1. An odd last byte is left out.
            for (size_t i = 0; i + 1 < size; i += 2)
                w->_samples.push_back((int16_t)(b[at + 8 + i] | (b[at + 9 + i] << 8)));
        }
        // RIFF chunks start at even offsets, so an odd one is followed by a padding byte that its
        // size leaves out: size 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return !w->_samples.empty();
}

// SDL_mixer on SDL's silent driver, as the game opens it.
class DataSetMixer : public testing::Test {
protected:
    void SetUp() override
    {
        // Must come before SDL_Init, which picks the audio driver. The dummy driver lets the tests
        // run on a machine without a sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(0, SDL_Init(SDL_INIT_AUDIO)) << SDL_GetError();
        ASSERT_EQ(0, Mix_OpenAudio(44100, AUDIO_S16MSB, 2, 4096)) << Mix_GetError();
    }
    void TearDown() override
    {
        // The mixer uses SDL's audio device, so it is closed before SDL itself shuts down.
        Mix_CloseAudio();
        SDL_Quit();
    }
};

// Total length in seconds of an Ogg Vorbis file: the last page's granule position over the rate.
double OggSeconds(const std::vector<unsigned char>& b, int* rate)
{
    *rate = 0;
    // Stays at -1 until a page with a valid position is seen, which makes a file without one
    // return -1.
    int64_t granule = -1;
    for (size_t at = 0; at + 27 <= b.size();) {
        if (b[at] != 'O' || b[at + 1] != 'g' || b[at + 2] != 'g' || b[at + 3] != 'S')
            return -1;
        // The number of entries in the table that follows the 27 fixed header bytes. Each entry is
        // a length from 0 to 255, and their sum is the size of the page body: 255 and 10 give 265.
        int segments = b[at + 26];
        size_t body = at + 27 + segments, length = 0;
        if (body > b.size())
            return -1;
        for (int s = 0; s < segments; ++s) length += b[at + 27 + s];
        // The first Vorbis packet begins with type byte 1 and the word "vorbis". After these 7
        // bytes come a 4-byte version and a channel byte, which puts the sample rate at offset 12.
        if (*rate == 0 && body + 16 <= b.size() && b[body] == 1 && std::string(b.begin() + body + 1, b.begin() + body + 7) == "vorbis")
            *rate = (int)Little32(b, body + 12);
        int64_t g = 0;
        // Eight bytes from offset 6, lowest first, so they are gathered from the last one back.
        for (int k = 7; k >= 0; --k) g = (g << 8) | b[at + 6 + k];
        // Ogg marks a page on which no packet ends with -1, and such a page must not replace the
        // last real position.
        if (g >= 0) granule = g;
        at = body + length;
    }
    // The position counts samples per channel, so 2646000 at a rate of 44100 is 60 seconds.
    return *rate > 0 && granule >= 0 ? double(granule) / *rate : -1;
}

}  // namespace

TEST_F(DataSetMixer, SoundEffectsAreShortCleanSixteenBitSamples)
{
    struct {
        const char* path;
        double shortest, longest;
    } sounds[] = {{"data/soundfx/pain.wav", 0.2, 1.0}, {"data/soundfx/rifle1.wav", 0.1, 0.8},
                  {"data/soundfx/shielddown.wav", 0.6, 3.0}};
    for (const auto& s : sounds) {
        SCOPED_TRACE(s.path);
        Wave w;
        ASSERT_TRUE(ReadWave(s.path, &w));
        EXPECT_EQ(1, w._format);
        EXPECT_EQ(16, w._bits);
        EXPECT_EQ(44100, w._rate);
        // Dividing by the channels turns interleaved samples into moments: 44100 samples in stereo
        // last half a second.
        double seconds = double(w._samples.size()) / w._channels / w._rate;
        EXPECT_GE(seconds, s.shortest);
        EXPECT_LE(seconds, s.longest);
        int peak = 0;
        // Widened to int first, because the magnitude of -32768 does not fit 16 bits. It comes out
        // as 32768 and counts as clipped.
        for (int16_t v : w._samples) peak = std::max(peak, std::abs((int)v));
        EXPECT_GT(peak, 8000) << "too quiet to hear";
        EXPECT_LT(peak, 32767) << "clipped";
        // starts and ends in silence: no click when it starts or stops
        EXPECT_LT(std::abs((int)w._samples.front()), 200);
        EXPECT_LT(std::abs((int)w._samples.back()), 200);
        // The parser above knows only plain chunks, so the mixer must accept the file too. The
        // chunk is freed while the device is still open.
        Mix_Chunk* chunk = Mix_LoadWAV(s.path);
        EXPECT_NE(nullptr, chunk) << Mix_GetError();
        if (chunk) Mix_FreeChunk(chunk);
    }
}

TEST_F(DataSetMixer, EveryLevelTrackIsAMinuteOrMoreOfVorbis)
{
    const char* tracks[] = {"data/music/level1.ogg", "data/music/level2.ogg", "data/music/level3.ogg"};
    for (const char* path : tracks) {
        SCOPED_TRACE(path);
        std::vector<unsigned char> bytes = ReadFileBytes(path);
        ASSERT_FALSE(bytes.empty());
        int rate = 0;
        double seconds = OggSeconds(bytes, &rate);
        EXPECT_EQ(44100, rate);
        EXPECT_GE(seconds, 60.0);
        std::printf("%s: %.2f s, %zu bytes\n", path, seconds, bytes.size());
        // The page walk reads only headers and lengths, whereas this shows that SDL_mixer
        // recognises the file as music.
        Mix_Music* music = Mix_LoadMUS(path);
        EXPECT_NE(nullptr, music) << Mix_GetError();
        if (music) Mix_FreeMusic(music);
    }
}
