// The generated worlds, pictures, font, menu and level files, read back through the game's
// own readers from ./data (the tests run in the build folder).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fileio/FileParser.h"
#include "fileio/KeyBindings.h"
#include "fileio/KeyPreferences.h"
#include "fileio/MouseSensitivity.h"
#include "level/LevelFile.h"
#include "media/CFont.h"
#include "media/Texture.h"
#include "menu/Menu.h"
#include "menu/MenuItem.h"
#include "menu/MenuItemChoose.h"
#include "menu/MenuScreen.h"
#include "core/CVector3.h"
#include "world/Terrain.h"

namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// A decoded picture: packed rows as the game keeps them (JPEG/PNG top row first,
// TGA in file order).
struct Picture {
    int _width = 0, _height = 0, _channels = 0;
    std::vector<unsigned char> _data;
    float At(int x, int y, int c) const { return _data[(static_cast<size_t>(y) * _width + x) * _channels + c] / 255.0f; }
    float Luminance(int x, int y) const
    {
        return 0.299f * At(x, y, 0) + 0.587f * At(x, y, 1) + 0.114f * At(x, y, 2);
    }
};

bool Decode(const std::string& path, Picture* out)
{
    Texture t;
    bool tga = path.size() > 3 && path.compare(path.size() - 3, 3, "tga") == 0;
    if (!(tga ? t.ReadTGA(path.c_str()) : t.ReadSDLImage(path.c_str())))
        return false;
    out->_width = t._width;
    out->_height = t._height;
    out->_channels = static_cast<int>(t._bpp / 8);
    out->_data.assign(t._data, t._data + static_cast<size_t>(t._width) * t._height * out->_channels);
    return true;
}

// Reads a property file the way the game does and checks, after every read, that the reader
// stands at the line the next expected key begins, so that no line is skipped or read twice.
class CheckedParser {
public:
    explicit CheckedParser(const std::string& path) : _path(path), _text(ReadAll(path))
    {
        _ok = _parser.Load(path.c_str());
    }
    bool _ok;

    // The text from the reader's position on, after leading blanks and tabs.
    std::string Ahead()
    {
        long pos = std::ftell(_parser._file);
        if (pos < 0 || static_cast<size_t>(pos) > _text.size())
            return std::string();
        size_t p = static_cast<size_t>(pos);
        while (p < _text.size() && (_text[p] == ' ' || _text[p] == '\t'))
            ++p;
        return _text.substr(p);
    }
    int Line()
    {
        long pos = std::ftell(_parser._file);
        int line = 1;
        for (long k = 0; k < pos && static_cast<size_t>(k) < _text.size(); ++k)
            line += _text[k] == '\n';
        return line;
    }
    // The next line read must start with key (then " =" for a property).
    void ExpectKey(const char* key)
    {
        std::string ahead = Ahead();
        std::string want = std::string(key) + " =";
        EXPECT_EQ(0u, ahead.compare(0, want.size(), want))
            << _path << " line " << Line() << ": expected key " << key << ", found: " << ahead.substr(0, ahead.find('\n'));
    }
    void ExpectLine(const char* text)
    {
        std::string ahead = Ahead();
        EXPECT_EQ(0u, ahead.compare(0, std::strlen(text), text))
            << _path << " line " << Line() << ": expected " << text << ", found: " << ahead.substr(0, ahead.find('\n'));
    }
    std::string String(const char* key)
    {
        ExpectKey(key);
        char value[256] = "";
        _parser.ReadStringProperty(key, value);
        return value;
    }
    bool Bool(const char* key)
    {
        ExpectKey(key);
        bool v = false;
        _parser.ReadBoolProperty(key, v);
        return v;
    }
    int Int(const char* key)
    {
        ExpectKey(key);
        int v = -12345;
        _parser.ReadIntProperty(key, v);
        EXPECT_NE(-12345, v) << _path << ": " << key << " not read";
        return v;
    }
    float Float(const char* key)
    {
        ExpectKey(key);
        float v = -12345.0f;
        _parser.ReadFloatProperty(key, v);
        EXPECT_NE(-12345.0f, v) << _path << ": " << key << " not read";
        return v;
    }
    int Object(const char* key, const char* prefix)
    {
        ExpectKey(key);
        int v = -12345;
        _parser.ReadObjectProperty(key, prefix, v);
        EXPECT_NE(-12345, v) << _path << ": " << key << " not read";
        return v;
    }
    std::string List(const char* key)
    {
        ExpectKey(key);
        char value[256] = "";
        _parser.ReadListProperty(key, value);
        return value;
    }
    void Begin(const char* name)
    {
        ExpectLine((std::string(name) + "\n{").c_str());
        _parser.BeginGroup(name);
    }
    void End()
    {
        ExpectLine("}");
        _parser.EndGroup();
    }
    FileParser _parser;
    std::string _path;
    std::string _text;
};

// --- level files ------------------------------------------------------------------------

struct LevelData {
    std::string _heightMap, _texture, _detailTexture, _sky, _music;
    bool _showDetail = false, _displayList = false, _showFog = false, _loadMusic = false, _playMusic = false;
    int _size = 0, _height = 0, _detailLevel = 0;
    float _density = 0, _fog[3] = {0, 0, 0};
    std::vector<std::pair<std::string, std::string>> _models, _weapons;
    struct Enemy {
        int _model, _weapon;
        float _x, _z;
    };
    std::vector<Enemy> _enemies;
    int _extra = -1;
};

// Read by the level's own key sequence; every line must read as the loader expects.
LevelData ReadLevel(int number)
{
    LevelData level;
    std::string path = "data/level" + std::to_string(number) + ".txt";
    std::vector<FileParser::Mismatch> mismatches;
    FileParser parser;
    EXPECT_TRUE(parser.Load(path.c_str())) << path;
    if (!parser._file)
        return level;
    LevelFile file;
    FileParser::_gMismatches = &mismatches;
    file.Read(parser);
    FileParser::_gMismatches = nullptr;
    for (const FileParser::Mismatch& m : mismatches)
        ADD_FAILURE() << m._file << ":" << m._line << ": expected " << m._expected << ", found " << m._found << ": "
                      << m._reason;
    level._heightMap = file._heightMap;
    level._texture = file._texture;
    level._detailTexture = file._detailTexture;
    level._showDetail = file._showDetail;
    level._size = file._size;
    level._height = file._height;
    level._detailLevel = file._detailLevel;
    level._displayList = file._displayList;
    level._sky = file._skyBox;
    level._showFog = file._showFog;
    level._density = file._fogDensity;
    for (int i = 0; i < 3; ++i)
        level._fog[i] = file._fogColor[i];
    level._loadMusic = file._loadMusic;
    level._playMusic = file._playMusic;
    level._music = file._music;
    for (const LevelFile::Model& m : file._models)
        level._models.push_back({m._data, m._texture});
    for (const LevelFile::Model& m : file._weapons)
        level._weapons.push_back({m._data, m._texture});
    for (const LevelFile::Enemy& e : file._enemies)
        level._enemies.push_back({e._model, e._weapon, e._x, e._z});
    level._extra = file._extraEnemies;
    return level;
}

class LevelFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (int n = 1; n <= 3; ++n)
            _levels[n - 1] = ReadLevel(n);
    }
    static LevelData _levels[3];
};
LevelData LevelFiles::_levels[3];

TEST_F(LevelFiles, EveryKeyIsReadAtItsLineWithSensibleValues)
{
    for (int n = 0; n < 3; ++n) {
        const LevelData& l = _levels[n];
        SCOPED_TRACE("level " + std::to_string(n + 1));
        EXPECT_EQ(5140, l._size);
        EXPECT_TRUE(l._detailLevel == 1 || l._detailLevel == 2 || l._detailLevel == 4);
        EXPECT_TRUE(l._showDetail);
        EXPECT_TRUE(l._showFog);
        EXPECT_TRUE(l._loadMusic);
        EXPECT_GT(l._height, 0);
        for (float c : l._fog) {
            EXPECT_GE(c, 0.0f);
            EXPECT_LE(c, 1.0f);
        }
        EXPECT_EQ("data/music/level" + std::to_string(n + 1) + ".ogg", l._music);
        EXPECT_GE(l._models.size(), 2u);
        EXPECT_LE(l._models.size(), 10u);
        EXPECT_EQ(l._models.size(), l._weapons.size());
        std::set<std::string> builds;
        for (const auto& m : l._models)
            builds.insert(m.first);
        EXPECT_EQ(l._models.size(), builds.size()) << "each model a different character";
        for (const LevelData::Enemy& e : l._enemies) {
            EXPECT_GE(e._model, 1);
            EXPECT_LE(e._model, static_cast<int>(l._models.size()));
            EXPECT_GE(e._weapon, 1);
            EXPECT_LE(e._weapon, static_cast<int>(l._weapons.size()));
            EXPECT_LE(std::fabs(e._x), 2000.0f);
            EXPECT_LE(std::fabs(e._z), 2000.0f);
        }
    }
}

TEST_F(LevelFiles, ChallengeGrowsFromLevelToLevel)
{
    for (int n = 1; n < 3; ++n) {
        EXPECT_GT(_levels[n]._enemies.size(), _levels[n - 1]._enemies.size());
        EXPECT_GE(_levels[n]._extra, _levels[n - 1]._extra);
        EXPECT_GT(_levels[n]._density, _levels[n - 1]._density);
        // The loader multiplies the extra enemies by difficulty + 1.
        for (int difficulty = 0; difficulty < 3; ++difficulty)
            EXPECT_GT(_levels[n]._enemies.size() + _levels[n]._extra * (difficulty + 1),
                      _levels[n - 1]._enemies.size() + _levels[n - 1]._extra * (difficulty + 1))
                << "level " << n + 1 << " difficulty " << difficulty;
    }
    EXPECT_LE(_levels[0]._enemies.size() + _levels[0]._extra, 4u) << "level 1 on Easy is a handful";
}

// Placed enemies stand out in the hills, never at the landing point (250, 250) nor on the
// ship's plain; in level 1 far enough that the crowd gathers only after minutes.
TEST_F(LevelFiles, PlacedEnemiesStandAwayFromTheStartAndTheShip)
{
    const float nearest[3] = {1200.0f, 600.0f, 600.0f};
    for (int n = 0; n < 3; ++n)
        for (const LevelData::Enemy& e : _levels[n]._enemies) {
            SCOPED_TRACE("level " + std::to_string(n + 1) + " enemy at " + std::to_string(e._x) + ", " +
                         std::to_string(e._z));
            EXPECT_GE(std::hypot(e._x - 250.0f, e._z - 250.0f), nearest[n]);
            EXPECT_GE(std::hypot(e._x, e._z), nearest[n]);
        }
}

TEST_F(LevelFiles, WorldsAreDistinctAndTheirFilesExist)
{
    std::set<std::string> maps, textures, skies;
    for (const LevelData& l : _levels) {
        maps.insert(l._heightMap);
        textures.insert(l._texture);
        skies.insert(l._sky);
        for (const std::string& f : {l._heightMap, l._texture, l._detailTexture})
            EXPECT_TRUE(Exists(f)) << f;
        for (const char* face : {"Front.jpg", "Back.jpg", "Left.jpg", "Right.jpg", "Top.jpg", "Bottom.jpg"})
            EXPECT_TRUE(Exists(l._sky + face)) << l._sky + face;
    }
    EXPECT_EQ(3u, maps.size());
    EXPECT_EQ(3u, textures.size());
    EXPECT_EQ(3u, skies.size());
}

// Models and music come from the other half of the generator.
TEST_F(LevelFiles, NamedModelsAndMusicExist)
{
    struct stat st;
    if (stat("data/models", &st) != 0 || stat("data/music", &st) != 0)
        GTEST_SKIP() << "the generator made no models or music in this build";
    for (const LevelData& l : _levels) {
        EXPECT_TRUE(Exists(l._music)) << l._music;
        for (const auto& m : l._models) {
            EXPECT_TRUE(Exists(m.first)) << m.first;
            EXPECT_TRUE(Exists(m.second)) << m.second;
        }
        for (const auto& w : l._weapons) {
            EXPECT_TRUE(Exists(w.first)) << w.first;
            EXPECT_TRUE(Exists(w.second)) << w.second;
        }
    }
}

// --- terrain ------------------------------------------------------------------------------

class Ground : public LevelFiles {
protected:
    // The level's terrain as the loader places it, without textures or GL.
    std::unique_ptr<Terrain> Load(const LevelData& l)
    {
        std::unique_ptr<Terrain> t(new Terrain());
        std::string bytes = ReadAll(l._heightMap);
        EXPECT_EQ(66049u, bytes.size()) << l._heightMap;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(t->ParseHeightMap(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                      l._heightMap.c_str()));
        testing::internal::GetCapturedStdout();
        t->SetScales(static_cast<float>(l._size), static_cast<float>(l._height));
        t->SetCenterPos(0.0f, 0.0f, -180.0f);
        return t;
    }
};

TEST_F(Ground, PlateauAtTheShipAndTheStartPoint)
{
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE("level " + std::to_string(n + 1));
        std::unique_ptr<Terrain> t = Load(_levels[n]);
        ASSERT_EQ(257, t->_mapSize);
        EXPECT_GE(t->GetSize() * 0.5f, 2000.0f) << "enemies respawn within ±2000";
        EXPECT_EQ(0, (256 % (2 * _levels[n]._detailLevel)));
        float centre = t->GetHeightAt(0.0f, 0.0f);
        // Drawn surface about −20; the walking eye (+20) within 60 units of the origin.
        EXPECT_NEAR(-20.0f, centre - 30.0f, 3.0f);
        EXPECT_LT(std::fabs(centre + 20.0f), 60.0f);
        for (float r = 0.0f; r <= 300.0f; r += 10.0f)
            for (float a = 0.0f; a < 6.2832f; a += 0.05f) {
                float h = t->GetHeightAt(r * std::cos(a), r * std::sin(a));
                ASSERT_FLOAT_EQ(centre, h) << "plateau not flat at radius " << r << " angle " << a;
            }
        // Walkable ground around the start point.
        float start = t->GetHeightAt(250.0f, 250.0f);
        for (float dx = -100.0f; dx <= 100.0f; dx += 10.0f)
            for (float dz = -100.0f; dz <= 100.0f; dz += 10.0f)
                EXPECT_NEAR(start, t->GetHeightAt(250.0f + dx, 250.0f + dz), 10.0f);
    }
}

TEST_F(Ground, ModerateSlopesWhereShieldsAndPowerUpsFall)
{
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE("level " + std::to_string(n + 1));
        std::unique_ptr<Terrain> t = Load(_levels[n]);
        float cell = t->_cellSizeX;
        float worst = 0.0f;
        for (float x = -1000.0f; x < 1000.0f; x += cell)
            for (float z = -1000.0f; z < 1000.0f; z += cell) {
                float h = t->GetHeightAt(x, z);
                worst = std::fmax(worst, std::fabs(t->GetHeightAt(x + cell, z) - h) / cell);
                worst = std::fmax(worst, std::fabs(t->GetHeightAt(x, z + cell) - h) / cell);
            }
        EXPECT_LE(worst, 0.8f);
    }
}

// Share of the crowd's ground (the ±500 square where wandering enemies pick their way
// points) from which an enemy's shot would reach an eye at (x, z): a shot leaves from the
// feet, flies at most 990 units, dies where it passes 20 units below the surface and in the
// central shield (radius √60800 round the ship's sunk centre).
double CrowdExposure(Terrain& t, float x, float z)
{
    float shipY = t.GetHeightAt(0.0f, 0.0f) - 80.0f;
    CVector3 eye(x, t.GetHeightAt(x, z) + 20.0f, z);
    int clear = 0, all = 0;
    for (float cz = -500.0f; cz <= 500.0f; cz += 25.0f)
        for (float cx = -500.0f; cx <= 500.0f; cx += 25.0f) {
            ++all;
            CVector3 from(cx, t.GetHeightAt(cx, cz), cz);
            CVector3 d = eye - from;
            float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            if (length >= 990.0f)
                continue;
            bool hit = true;
            for (float s = 0.0f; s <= length && hit; s += 5.0f) {
                CVector3 p = from + d * (s / length);
                if (p.y + 20.0f < t.GetHeightAt(p.x, p.z) ||
                    p.x * p.x + (p.y - shipY) * (p.y - shipY) + p.z * p.z < 60800.0f)
                    hit = false;
            }
            clear += hit;
        }
    return static_cast<double>(clear) / all;
}

// Cover: from the landing point and across the field where shields and power-ups fall, hills
// hide most of the crowd in level 1, and less in each level after it.
TEST_F(Ground, CoverFromTheCrowdShrinksFromLevelToLevel)
{
    double start[3], field[3];
    for (int n = 0; n < 3; ++n) {
        std::unique_ptr<Terrain> t = Load(_levels[n]);
        start[n] = CrowdExposure(*t, 250.0f, 250.0f);
        double sum = 0;
        int count = 0;
        for (float z = -1000.0f; z <= 1000.0f; z += 125.0f)
            for (float x = -1000.0f; x <= 1000.0f; x += 125.0f, ++count)
                sum += CrowdExposure(*t, x, z);
        field[n] = sum / count;
        std::printf("level %d: crowd in the open from the start %.3f, across the field %.3f\n", n + 1, start[n], field[n]);
    }
    // Flat ground round the camp leaves about 0.39 of the crowd in the open across the field.
    EXPECT_LT(field[0], 0.3);
    EXPECT_LT(field[0], field[1]);
    EXPECT_LT(field[1], field[2]);
    // The start itself lies on the ship's plateau: only the central shield and the knolls
    // beyond the plateau hide the crowd from it.
    for (double s : start)
        EXPECT_LT(s, 0.55);
}

TEST_F(Ground, HeightMapsAreDistinctLandscapes)
{
    std::vector<std::string> maps;
    for (const LevelData& l : _levels) {
        maps.push_back(ReadAll(l._heightMap));
        std::set<unsigned char> values(maps.back().begin(), maps.back().end());
        EXPECT_GT(values.size(), 60u) << l._heightMap << " has hardly any relief";
    }
    for (size_t a = 0; a < maps.size(); ++a)
        for (size_t b = a + 1; b < maps.size(); ++b) {
            size_t differ = 0;
            for (size_t k = 0; k < maps[a].size() && k < maps[b].size(); ++k)
                differ += maps[a][k] != maps[b][k];
            EXPECT_GT(differ, maps[a].size() / 2);
        }
}

// Least squares fit of the base texture's fine brightness against the height gradient,
// lum ≈ a·gx + b·gz + c, sampled where the terrain's texture coordinates put each grid point
// (s = i / N, t = −j / N, a JPEG's top row at t = 0), or mirrored top to bottom.
// Returns the share of the brightness variance the fit explains.
double ShadingFit(const Picture& base, const std::string& heights, bool mirrored, double* a, double* b)
{
    const int N = 257;
    auto pixel = [&](float i, float j) {
        float s = i / N, t = 1.0f - j / N;
        if (mirrored)
            t = 1.0f - t;
        int x = static_cast<int>(s * base._width), y = static_cast<int>(t * base._height);
        x = std::min(std::max(x, 0), base._width - 1);
        y = std::min(std::max(y, 0), base._height - 1);
        return base.Luminance(x, y);
    };
    auto h = [&](int u, int v) { return static_cast<double>(static_cast<unsigned char>(heights[u + v * N])); };
    std::vector<double> gx, gz, lum;
    for (int j = 3; j < N - 3; ++j)
        for (int i = 3; i < N - 3; ++i) {
            double x = h(i + 1, j) - h(i - 1, j), z = h(i, j + 1) - h(i, j - 1);
            if (x == 0 && z == 0)
                continue;
            double around = 0;
            for (int d = -2; d <= 2; ++d)
                around += pixel(i + d * 1.0f, j) + pixel(i, j + d * 1.0f);
            gx.push_back(x);
            gz.push_back(z);
            lum.push_back(pixel(i, j) - around / 10.0);
        }
    size_t count = lum.size();
    double mx = 0, mz = 0, ml = 0;
    for (size_t k = 0; k < count; ++k) {
        mx += gx[k];
        mz += gz[k];
        ml += lum[k];
    }
    mx /= count;
    mz /= count;
    ml /= count;
    double sxx = 0, szz = 0, sxz = 0, sxl = 0, szl = 0, sll = 0;
    for (size_t k = 0; k < count; ++k) {
        double x = gx[k] - mx, z = gz[k] - mz, dl = lum[k] - ml;
        sxx += x * x;
        szz += z * z;
        sxz += x * z;
        sxl += x * dl;
        szl += z * dl;
        sll += dl * dl;
    }
    double det = sxx * szz - sxz * sxz;
    *a = (sxl * szz - szl * sxz) / det;
    *b = (szl * sxx - sxl * sxz) / det;
    return (*a * sxl + *b * szl) / sll;
}

TEST_F(Ground, TexturesArePowerOfTwoAndLineUpWithTheGround)
{
    for (int n = 0; n < 3; ++n) {
        const LevelData& l = _levels[n];
        SCOPED_TRACE(l._texture);
        Picture base;
        ASSERT_TRUE(Decode(l._texture, &base));
        EXPECT_EQ(1024, base._width);
        EXPECT_EQ(1024, base._height);
        std::string heights = ReadAll(l._heightMap);
        ASSERT_EQ(66049u, heights.size());
        // Slope shading is baked in: the brightness follows the local slope of the ground.
        // Fit brightness against the height gradient under the terrain's texture coordinates
        // (s = i / N, t = −j / N, top row at t = 0) and under a mirrored layout; the right
        // layout must explain the brightness far better.
        double a, b;
        double right = ShadingFit(base, heights, false, &a, &b), mirrored = ShadingFit(base, heights, true, &a, &b);
        // Albedo noise dominates the fine detail, so the share is small, but a wrong layout
        // leaves next to nothing.
        EXPECT_GT(right, 0.01) << "texture shading does not follow the relief";
        EXPECT_GT(right, mirrored * 5.0 + 0.005) << "texture seems laid out the wrong way round";

        Picture detail;
        ASSERT_TRUE(Decode(l._detailTexture, &detail));
        EXPECT_EQ(256, detail._width);
        EXPECT_EQ(256, detail._height);
        double mean = 0, var = 0;
        for (int y = 0; y < detail._height; ++y)
            for (int x = 0; x < detail._width; ++x)
                mean += detail.Luminance(x, y);
        mean /= detail._width * detail._height;
        for (int y = 0; y < detail._height; ++y)
            for (int x = 0; x < detail._width; ++x)
                var += (detail.Luminance(x, y) - mean) * (detail.Luminance(x, y) - mean);
        // Within about a byte level: the detail pass doubles, so any offset brightens or
        // darkens the whole ground twice over.
        EXPECT_NEAR(0.5, mean, 0.005) << "the detail pass doubles: mean brightness must stay 0.5";
        EXPECT_GT(std::sqrt(var / (detail._width * detail._height)), 0.03) << "detail texture is flat";
    }
}

// --- sky boxes ---------------------------------------------------------------------------

// Face order Front, Back, Left, Right, Top, Bottom; per face the cube corners at
// (s, t) = (0, 0), (1, 0), (0, 1), (1, 1), as the sky box draws them.
const char* const kFaces[6] = {"Front.jpg", "Back.jpg", "Left.jpg", "Right.jpg", "Top.jpg", "Bottom.jpg"};
const float kCorner[6][4][3] = {
    {{1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},
    {{-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
    {{1, 1, -1}, {1, 1, 1}, {1, -1, -1}, {1, -1, 1}},
    {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1}},
    {{1, 1, -1}, {-1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
    {{1, -1, 1}, {-1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
};

void FacePoint(int f, float s, float t, float out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = kCorner[f][0][k] * (1 - s) * (1 - t) + kCorner[f][1][k] * s * (1 - t) +
                 kCorner[f][2][k] * (1 - s) * t + kCorner[f][3][k] * s * t;
}

// (s, t) of a cube point on face f (the corner map is affine).
void FaceCoords(int f, const float p[3], float* s, float* t)
{
    float es[3], et[3], d[3];
    for (int k = 0; k < 3; ++k) {
        es[k] = kCorner[f][1][k] - kCorner[f][0][k];
        et[k] = kCorner[f][2][k] - kCorner[f][0][k];
        d[k] = p[k] - kCorner[f][0][k];
    }
    *s = (d[0] * es[0] + d[1] * es[1] + d[2] * es[2]) / 4.0f;
    *t = (d[0] * et[0] + d[1] * et[1] + d[2] * et[2]) / 4.0f;
}

int FaceOfPlane(int axis, float sign)
{
    for (int f = 0; f < 6; ++f) {
        float c = kCorner[f][0][axis];
        if (c == sign && kCorner[f][1][axis] == sign && kCorner[f][2][axis] == sign)
            return f;
    }
    return -1;
}

TEST(SkyBoxes, FacesMeetAtTheirEdges)
{
    std::vector<std::string> bases = {"data/skybox2/Sky"};
    for (int n = 1; n <= 3; ++n) {
        bases.push_back(ReadLevel(n)._sky);
    }
    for (const std::string& base : bases) {
        SCOPED_TRACE(base);
        Picture faces[6];
        for (int f = 0; f < 6; ++f) {
            ASSERT_TRUE(Decode(base + kFaces[f], &faces[f]));
            ASSERT_EQ(512, faces[f]._width);
            ASSERT_EQ(512, faces[f]._height);
        }
        const int S = 512;
        // Walk the border pixels of every face; find the same cube edge point on the
        // neighbouring face and compare the colours there.
        for (int f = 0; f < 6; ++f) {
            double sum = 0;
            int count = 0;
            for (int k = 0; k < S; ++k)
                for (int side = 0; side < 4; ++side) {
                    int x = side == 0 ? 0 : side == 1 ? S - 1 : k;
                    int y = side == 2 ? 0 : side == 3 ? S - 1 : k;
                    float s = side == 0 ? 0.0f : side == 1 ? 1.0f : (k + 0.5f) / S;
                    float t = side == 2 ? 0.0f : side == 3 ? 1.0f : (k + 0.5f) / S;
                    float p[3];
                    FacePoint(f, s, t, p);
                    // The other axis at ±1 names the neighbour.
                    int own = -1, axis = -1;
                    for (int a = 0; a < 3; ++a)
                        if (kCorner[f][0][a] == kCorner[f][1][a] && kCorner[f][0][a] == kCorner[f][2][a])
                            own = a;
                    for (int a = 0; a < 3; ++a)
                        if (a != own && std::fabs(std::fabs(p[a]) - 1.0f) < 1e-5f)
                            axis = a;
                    ASSERT_GE(axis, 0);
                    int g = FaceOfPlane(axis, p[axis] > 0 ? 1.0f : -1.0f);
                    ASSERT_GE(g, 0);
                    float gs, gt;
                    FaceCoords(g, p, &gs, &gt);
                    int gx = std::min(std::max(static_cast<int>(gs * S), 0), S - 1);
                    int gy = std::min(std::max(static_cast<int>(gt * S), 0), S - 1);
                    for (int c = 0; c < 3; ++c)
                        sum += std::fabs(faces[f].At(x, y, c) - faces[g].At(gx, gy, c));
                    count += 3;
                }
            EXPECT_LT(sum / count, 0.03) << kFaces[f] << " does not meet its neighbours";
        }
    }
}

// The sun (or moon) of each level's sky stands where the terrain's baked light comes from,
// once the level's fixed turn of its sky box (−120 degrees about the vertical) is applied.
TEST_F(Ground, SkyLightMatchesTheTerrainShading)
{
    const float kPiF = 3.14159265f;
    for (int n = 0; n < 3; ++n) {
        const LevelData& l = _levels[n];
        SCOPED_TRACE(l._sky);
        Picture base;
        ASSERT_TRUE(Decode(l._texture, &base));
        double a, b;
        ShadingFit(base, ReadAll(l._heightMap), false, &a, &b);
        float terrainAzimuth = std::atan2(static_cast<float>(-b), static_cast<float>(-a));

        // The brightest patch of the sky (a 9 × 9 mean, so single stars do not count).
        float best = -1.0f, dir[3] = {0, 0, 0};
        for (int f = 0; f < 6; ++f) {
            Picture face;
            ASSERT_TRUE(Decode(l._sky + kFaces[f], &face));
            for (int y = 4; y < face._height - 4; y += 2)
                for (int x = 4; x < face._width - 4; x += 2) {
                    if (face.Luminance(x, y) < best * 0.9f)
                        continue;
                    float sum = 0;
                    for (int dy = -4; dy <= 4; ++dy)
                        for (int dx = -4; dx <= 4; ++dx)
                            sum += face.Luminance(x + dx, y + dy);
                    if (sum / 81.0f > best) {
                        best = sum / 81.0f;
                        FacePoint(f, (x + 0.5f) / face._width, (y + 0.5f) / face._height, dir);
                    }
                }
        }
        EXPECT_GT(dir[1], 0.0f) << "the light stands below the horizon";
        float t = -120.0f * kPiF / 180.0f;
        float wx = dir[0] * std::cos(t) + dir[2] * std::sin(t);
        float wz = -dir[0] * std::sin(t) + dir[2] * std::cos(t);
        float skyAzimuth = std::atan2(wz, wx);
        float diff = std::fabs(skyAzimuth - terrainAzimuth);
        diff = std::fmin(diff, 2.0f * kPiF - diff);
        EXPECT_LT(diff * 180.0f / kPiF, 30.0f) << "sky light and terrain shading disagree";
    }
}

// --- font ----------------------------------------------------------------------------------

TEST(Font, BothNamesHoldTheSameOutlinedGlyphs)
{
    const char* names[2] = {"data/font/TextureFont", "data/font/textureFont"};
    EXPECT_EQ(ReadAll(std::string(names[0]) + ".tga"), ReadAll(std::string(names[1]) + ".tga"));
    EXPECT_EQ(ReadAll(std::string(names[0]) + ".dat"), ReadAll(std::string(names[1]) + ".dat"));

    Texture image;
    ASSERT_TRUE(image.ReadTGA((std::string(names[0]) + ".tga").c_str()));
    EXPECT_EQ(32u, image._bpp);
    EXPECT_TRUE(PowerOfTwo(image._width));
    EXPECT_TRUE(PowerOfTwo(image._height));
    std::string text = ReadAll(std::string(names[0]) + ".dat");
    std::unique_ptr<CFont::Metrics> m(new CFont::Metrics());
    ASSERT_TRUE(CFont::ParseMetrics(text.c_str(), "TextureFont.dat", m.get()));
    EXPECT_EQ(94, m->numChars);
    EXPECT_NEAR(32, m->charHeight, 2);
    // TGA rows are stored bottom first: the metrics' y counts from the top of the picture.
    auto alpha = [&](int x, int yFromTop) {
        int row = image._height - 1 - yFromTop;
        return image._data[(static_cast<size_t>(row) * image._width + x) * 4 + 3];
    };
    auto white = [&](int x, int yFromTop) {
        int row = image._height - 1 - yFromTop;
        const unsigned char* p = &image._data[(static_cast<size_t>(row) * image._width + x) * 4];
        return p[3] > 200 && p[0] > 200 && p[1] > 200 && p[2] > 200;
    };
    auto dark = [&](int x, int yFromTop) {
        int row = image._height - 1 - yFromTop;
        const unsigned char* p = &image._data[(static_cast<size_t>(row) * image._width + x) * 4];
        return p[3] > 150 && p[0] < 80 && p[1] < 80 && p[2] < 80;
    };
    for (int i = 1; i <= m->numChars; ++i) {
        const CFont::GlyphRow& r = m->rows[i];
        SCOPED_TRACE("glyph " + std::to_string(32 + i));
        EXPECT_EQ(32 + i, r.cod);
        ASSERT_GE(r.x, 1);
        ASSERT_GE(r.y, 0);
        ASSERT_LE(r.x - 1 + r.wdt, image._width);
        ASSERT_LE(r.y + m->charHeight, image._height);
        int fill = 0, rim = 0, marginInk = 0;
        for (int y = r.y; y < r.y + m->charHeight; ++y)
            for (int x = r.x - 1; x < r.x - 1 + r.wdt; ++x) {
                fill += white(x, y);
                rim += dark(x, y);
                int fromEdge = std::min(x - (r.x - 1), r.x - 1 + r.wdt - 1 - x);
                if (fromEdge < 3)
                    marginInk += alpha(x, y) > 8;
            }
        EXPECT_GT(fill, 0) << "no white fill";
        EXPECT_GT(rim, 0) << "no dark outline";
        EXPECT_EQ(0, marginInk) << "no transparent margin at the sides";
        // The spacing of −11 must still leave the glyph cells at least as wide as the glyphs.
        EXPECT_GT(r.wdt + r.padding, 11);
    }
}

// --- pictures ------------------------------------------------------------------------------

TEST(Pictures, PowerOfTwoSizesAndDistinctIcons)
{
    const char* all[] = {"data/vesk.jpg", "data/titlebackground.jpg", "data/other/ball.tga", "data/other/ray.png",
                         "data/other/aim.jpg", "data/powerups/powerupf.jpg", "data/powerups/powerups.jpg",
                         "data/powerups/powerupmas.jpg", "data/powerups/powerupmenos.jpg", "data/powerups/powerupe.jpg"};
    std::map<std::string, Picture> pictures;
    for (const char* path : all) {
        Picture p;
        ASSERT_TRUE(Decode(path, &p)) << path;
        EXPECT_TRUE(PowerOfTwo(p._width) && PowerOfTwo(p._height)) << path << " " << p._width << "x" << p._height;
        // Never a flat colour.
        double mean = 0, var = 0;
        for (int y = 0; y < p._height; ++y)
            for (int x = 0; x < p._width; ++x)
                mean += p.Luminance(x, y);
        mean /= p._width * p._height;
        for (int y = 0; y < p._height; ++y)
            for (int x = 0; x < p._width; ++x)
                var += (p.Luminance(x, y) - mean) * (p.Luminance(x, y) - mean);
        EXPECT_GT(var / (p._width * p._height), 0.001) << path << " is flat";
        pictures[path] = p;
    }
    const Picture& ball = pictures["data/other/ball.tga"];
    EXPECT_EQ(4, ball._channels) << "the glow needs alpha";
    EXPECT_GT(ball.At(ball._width / 2, ball._height / 2, 3), 0.9f);
    EXPECT_LT(ball.At(0, 0, 3), 0.05f);
    const Picture& aim = pictures["data/other/aim.jpg"];
    EXPECT_LT(aim.Luminance(3, 3), 0.05f) << "the crosshair is drawn additively on black";
    const Picture& ray = pictures["data/other/ray.png"];
    // Bright core across the beam (s), dark towards its sides.
    EXPECT_GT(ray.Luminance(ray._width / 2, ray._height / 2), 0.8f);
    EXPECT_LT(ray.Luminance(1, ray._height / 2), 0.15f);

    const char* icons[] = {"data/powerups/powerupf.jpg", "data/powerups/powerups.jpg", "data/powerups/powerupmas.jpg",
                           "data/powerups/powerupmenos.jpg", "data/powerups/powerupe.jpg"};
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b) {
            const Picture& pa = pictures[icons[a]];
            const Picture& pb = pictures[icons[b]];
            ASSERT_EQ(pa._width, pb._width);
            ASSERT_EQ(pa._height, pb._height);
            double diff = 0;
            for (size_t k = 0; k < pa._data.size(); ++k)
                diff += std::fabs(pa._data[k] - pb._data[k]) / 255.0;
            EXPECT_GT(diff / pa._data.size(), 0.05) << icons[a] << " and " << icons[b] << " look alike";
        }
}

// The HUD and the menu draw these sprites additively, so what shows is what they add.
TEST(Pictures, SpritesShowUnderTheirBlends)
{
    Picture ball, aim;
    ASSERT_TRUE(Decode("data/other/ball.tga", &ball));
    ASSERT_TRUE(Decode("data/other/aim.jpg", &aim));
    // Within half the sprite's radius: the menu pointer (1 − src colour, one) adds
    // c × (1 − c), nothing where a channel is 0 or 1; a shot or a particle adds about
    // red × alpha (its colour is (1, 0.5, life)).
    int inner = 0, pointerDark = 0, shotDim = 0;
    for (int y = 0; y < ball._height; ++y)
        for (int x = 0; x < ball._width; ++x) {
            float dx = (x + 0.5f) / ball._width - 0.5f, dy = (y + 0.5f) / ball._height - 0.5f;
            if (dx * dx + dy * dy > 0.25f * 0.25f)
                continue;
            ++inner;
            float pointer = 0.0f;
            for (int c = 0; c < 3; ++c)
                pointer = std::fmax(pointer, ball.At(x, y, c) * (1.0f - ball.At(x, y, c)));
            pointerDark += pointer < 0.2f;
            shotDim += ball.At(x, y, 0) * ball.At(x, y, 3) < 0.8f;
        }
    ASSERT_GT(inner, 0);
    EXPECT_EQ(0, pointerDark) << "the pointer has a blind spot";
    EXPECT_EQ(0, shotDim) << "shots and particles show a dim core";
    // The crosshair adds a fifth of its colour at most: strokes of full white over a good
    // share of its square, and a clear centre around the dot for the target.
    int bright = 0;
    for (int y = 0; y < aim._height; ++y)
        for (int x = 0; x < aim._width; ++x)
            bright += aim.Luminance(x, y) > 0.9f;
    EXPECT_GT(bright, aim._width * aim._height / 8) << "strokes too thin to show";
    EXPECT_GT(aim.Luminance(aim._width / 2, aim._height / 2), 0.9f) << "no centre dot";
    EXPECT_LT(aim.Luminance(aim._width / 2 + aim._width / 10, aim._height / 2 + aim._height / 10), 0.1f)
        << "no gap around the dot";
}

// The splash is repeated 3 × 3: its opposite edges must continue each other.
TEST(Pictures, SplashTilesSeamlessly)
{
    Picture p;
    ASSERT_TRUE(Decode("data/vesk.jpg", &p));
    double across = 0, inside = 0;
    for (int k = 0; k < p._height; ++k) {
        across += std::fabs(p.Luminance(0, k) - p.Luminance(p._width - 1, k));
        inside += std::fabs(p.Luminance(1, k) - p.Luminance(2, k));
    }
    for (int k = 0; k < p._width; ++k) {
        across += std::fabs(p.Luminance(k, 0) - p.Luminance(k, p._height - 1));
        inside += std::fabs(p.Luminance(k, 1) - p.Luminance(k, 2));
    }
    EXPECT_LT(across, inside * 2.0 + 5.0);
}

// --- menu ----------------------------------------------------------------------------------

struct MenuEntry {
    int _id;
    std::string _text;
    int _kind; // 1 action, 2 submenu, 3 back, 4 choose, 5 key
    int _submenu = 0;
    std::string _key;
    std::vector<std::string> _values;
};

TEST(MenuFile, EveryKeyAtItsLineAndTheIdsTheDriverKnows)
{
    CheckedParser p("data/menu.txt");
    ASSERT_TRUE(p._ok);
    std::vector<std::vector<MenuEntry>> screens;
    std::vector<int> tops;
    while (p._parser.ReadOuterGroup()) {
        p.String("text");
        tops.push_back(p.Int("top"));
        std::vector<MenuEntry> items;
        while (p._parser.ReadInnerGroup()) {
            MenuEntry e;
            e._id = p.Int("id");
            e._text = p.String("text");
            // The menu reads the kind line with the key "text": check the line's own key here.
            p.ExpectKey("kind");
            char kind[256];
            p._parser.ReadStringProperty("text", kind);
            std::string k = kind;
            e._kind = k.find("ACTION") != std::string::npos    ? 1
                      : k.find("SUBMENU") != std::string::npos ? 2
                      : k.find("BACK") != std::string::npos    ? 3
                      : k.find("CHOOSE") != std::string::npos  ? 4
                      : k.find("KEY") != std::string::npos     ? 5
                                                               : 0;
            ASSERT_NE(0, e._kind) << "unknown kind " << k;
            if (e._kind == 2)
                e._submenu = p.Object("submenu", "menu");
            if (e._kind == 5)
                e._key = p.String("key");
            if (e._kind == 4) {
                e._key = p.String("key");
                std::string list = p.List("options");
                std::string token;
                for (char c : list + ",") {
                    if (c == '"' || c == ',') {
                        if (!token.empty())
                            e._values.push_back(token);
                        token.clear();
                    } else {
                        token += c;
                    }
                }
            }
            p._parser.EndInnerGroup();
            EXPECT_EQ(std::string::npos, e._text.find('%')) << e._text;
            items.push_back(e);
        }
        EXPECT_FALSE(items.empty());
        screens.push_back(items);
    }
    ASSERT_GE(screens.size(), 6u);
    // The pointer is put at the window's centre (400, 300) when a level ends and stays there when
    // a screen is entered: no screen has a row under it, and every row is on the screen.
    for (size_t s = 0; s < screens.size(); ++s) {
        int rowsTop = tops[s] - 10;
        int rowsBottom = rowsTop + 30 * static_cast<int>(screens[s].size());
        EXPECT_TRUE(300 <= rowsTop || 300 >= rowsBottom) << "screen " << s + 1 << " rows " << rowsTop << "-" << rowsBottom;
        EXPECT_GE(rowsTop, 0) << "screen " << s + 1;
        EXPECT_LE(rowsBottom, 600) << "screen " << s + 1;
    }
    std::map<int, const MenuEntry*> byId;
    std::map<int, int> screenOf;
    for (size_t s = 0; s < screens.size(); ++s)
        for (const MenuEntry& e : screens[s]) {
            EXPECT_EQ(0u, byId.count(e._id)) << "id " << e._id << " twice";
            byId[e._id] = &e;
            screenOf[e._id] = static_cast<int>(s);
            if (e._kind == 2) {
                EXPECT_GE(e._submenu, 2);
                EXPECT_LE(e._submenu, static_cast<int>(screens.size()));
            }
        }
    // The first screen starts play and quits, and has no back item (the stack would run empty).
    EXPECT_EQ(0, screenOf.count(101) ? screenOf[101] : -1);
    EXPECT_EQ(0, screenOf.count(199) ? screenOf[199] : -1);
    for (const MenuEntry& e : screens[0])
        EXPECT_NE(3, e._kind);
    // Every other screen ends with its back item, so Escape goes back.
    for (size_t s = 1; s < screens.size(); ++s)
        EXPECT_EQ(3, screens[s].back()._kind) << "screen " << s + 1;

    struct Chooser {
        int _id;
        const char* _key;
        size_t _values;
    };
    const Chooser choosers[] = {{302, "sky", 2},        {303, "terraindetail", 2}, {304, "fog", 2},
                                {305, "fpsdisplay", 2}, {401, "music", 4},         {402, "soundfx", 4},
                                {501, "difficulty", 0}, {502, "invertaxis", 2},    {801, "resolution", 0},
                                {802, "display", 2},    {620, "mousesensitivity", 5}, {306, "quality", 2}};
    for (const Chooser& c : choosers) {
        ASSERT_EQ(1u, byId.count(c._id)) << "no item " << c._id;
        const MenuEntry& e = *byId[c._id];
        EXPECT_EQ(4, e._kind) << c._id;
        EXPECT_EQ(c._key, e._key) << c._id;
        if (c._values)
            EXPECT_EQ(c._values, e._values.size()) << c._id;
        else
            EXPECT_GE(e._values.size(), 2u) << c._id;
    }
    // Volumes run from loudest to off: (3 − value) × 0.25 is 0 for the last value.
    EXPECT_EQ("Off", byId[401]->_values.back());
    EXPECT_EQ("Off", byId[402]->_values.back());
    // Flags: value 0 is the option on (sky drawn, fog on, detail shown, not inverted, window).
    EXPECT_EQ("On", byId[302]->_values[0]);
    EXPECT_EQ("On", byId[304]->_values[0]);
    EXPECT_EQ("No", byId[502]->_values[0]);
    EXPECT_EQ("Window", byId[802]->_values[0]);
    // The full picture is value 0, what a file without the key gets.
    EXPECT_EQ("Full", byId[306]->_values[0]);
    ASSERT_EQ(1u, byId.count(803));
    EXPECT_EQ(1, byId[803]->_kind);
    // The middle sensitivity is today's factor, and the default.
    EXPECT_EQ("Normal", byId[620]->_values[MouseSensitivity::kDefaultStep]);
    ASSERT_EQ(1u, byId.count(630));
    EXPECT_EQ(1, byId[630]->_kind);
    // Every action of the level has one KEY item.
    std::map<std::string, int> keyItems;
    for (const auto& entry : byId)
        if (entry.second->_kind == 5)
            keyItems[entry.second->_key] += 1;
    for (const KeyBindings::ActionInfo& action : KeyBindings::kActions)
        EXPECT_EQ(1, keyItems[action.prefKey]) << action.prefKey;
    EXPECT_EQ(static_cast<size_t>(KeyBindings::kActionCount), keyItems.size());

    // The video screen: all of 801, 802, 803 on one screen; the item that opens it has id
    // 301 (going back reports it) and its back item 899 (entering again reports it).
    int video = screenOf[801];
    EXPECT_EQ(video, screenOf[802]);
    EXPECT_EQ(video, screenOf[803]);
    ASSERT_EQ(1u, byId.count(301));
    EXPECT_EQ(2, byId[301]->_kind);
    EXPECT_EQ(video + 1, byId[301]->_submenu);
    ASSERT_EQ(1u, byId.count(899));
    EXPECT_EQ(3, byId[899]->_kind);
    EXPECT_EQ(video, screenOf[899]);
    // Each option screen holds its own choosers.
    EXPECT_EQ(screenOf[302], screenOf[305]);
    EXPECT_EQ(screenOf[401], screenOf[402]);
    EXPECT_EQ(screenOf[501], screenOf[502]);
}

} // namespace

// The menu file through the game's own menu reader, then the screen walk of the menu loop:
// a submenu step reports the entered screen's selected item, a back step the parent's.
namespace {

struct MenuWalk {
    Menu _menu;
    std::vector<int> _stack{0};
    int _reported = 0;

    MenuScreen* Current() { return _menu._screens[_stack.back()]; }
    void Key(SDLKey key)
    {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        MenuScreen* screen = Current();
        screen->Update(&event);
        if (!screen->_executed)
            return;
        MenuItem* item = screen->_items[screen->_selected];
        if (item->_link < 0)
            _stack.pop_back();
        else if (item->_link > 0)
            _stack.push_back(item->_link - 1);
        _reported = Current()->_items[Current()->_selected]->_id;
    }
    void Select(int id)
    {
        for (size_t k = 0; k < Current()->_items.size() && Current()->_items[Current()->_selected]->_id != id; ++k)
            Key(SDLK_DOWN);
        ASSERT_EQ(id, Current()->_items[Current()->_selected]->_id);
    }
};

} // namespace

TEST(MenuFile, GameMenuReadsItAndTheVideoScreenReportsItsResetIds)
{
    KeyPreferences prefs;
    testing::internal::CaptureStdout();
    for (const char* key : {"resolution", "display", "sky", "terraindetail", "fog", "fpsdisplay", "music", "soundfx",
                            "invertaxis", "difficulty", "mousesensitivity"})
        prefs.SetValueForKey(key, 0);
    MenuWalk walk;
    walk._menu._prefs = &prefs;
    bool read = walk._menu.ReadMenuFile("data/menu.txt");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(read);
    EXPECT_EQ(static_cast<size_t>(walk._menu._screenCount), walk._menu._screens.size());
    for (MenuScreen* screen : walk._menu._screens)
        for (MenuItem* item : screen->_items) {
            MenuItemChoose* chooser = dynamic_cast<MenuItemChoose*>(item);
            if (chooser) {
                EXPECT_GE(chooser->_valueCount, 2) << chooser->_text;
                EXPECT_EQ(0, chooser->_value) << chooser->_text;
            }
        }
    // Play and quit are on the first screen.
    std::set<int> first;
    for (MenuItem* item : walk._menu._screens[0]->_items)
        first.insert(item->_id);
    EXPECT_TRUE(first.count(101) && first.count(199));

    // Main → Options → Video: entering reports the video screen's first item.
    walk.Key(SDLK_DOWN);
    walk.Select(300);
    walk.Key(SDLK_RETURN);
    walk.Select(301);
    walk.Key(SDLK_RETURN);
    EXPECT_EQ(801, walk._reported);
    // Leaving by Escape (the back item) reports 301: unapplied video choices are dropped.
    walk.Key(SDLK_ESCAPE);
    EXPECT_EQ(301, walk._reported);
    // Entering again finds the back item selected and reports 899, which resets them too.
    walk.Key(SDLK_RETURN);
    EXPECT_EQ(899, walk._reported);
}
