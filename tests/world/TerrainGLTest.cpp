/*
 * Draws a terrain into a real GL window and checks what reaches the screen and what GL state stays
 * behind. The fixture writes a height map and two textures to a temporary folder, and Build loads
 * them into the terrain that the tests then change through its fields. Triangles are counted in
 * feedback mode, while colours, depths and texture coordinates are read back after a normal draw.
 * The immediate path serves as the reference for the buffer and client array paths. GL state is
 * shared between tests, so TearDown puts back what they change.
 */
#include <gtest/gtest.h>

#include <SDL_opengl.h>
#include <GL/glu.h>
#include <cstdio>
#include <string>
#include <vector>

#include "core/BufferObjects.h"
#include "media/Texture.h"
#include "support/GLWindow.h"
#include "support/MediaFixtures.h"
#include "world/Terrain.h"
#include "world/TerrainMesh.h"

namespace {

using MediaFixtures::Bytes;

// A solid 4 x 4 TGA; the reader swaps B, G, R into R, G, B.
Bytes SolidTGA(unsigned char r, unsigned char g, unsigned char b)
{
    Bytes pixels;
    for (int n = 0; n < 16; ++n) {
        pixels.push_back(b);
        pixels.push_back(g);
        pixels.push_back(r);
    }
    return MediaFixtures::MakeTGA(4, 4, 24, pixels);
}

// An 8 x 8 TGA of distinct texels, so that a wrong texture coordinate shows.
Bytes PatternTGA(int seed)
{
    Bytes pixels;
    for (int n = 0; n < 64; ++n) {
        // The first two bytes wrap past 255: with seed 0, n = 7 gives 259, stored as 3. The third
        // runs from 255 down to 66 in steps of 3 without wrapping, so no two texels are alike.
        pixels.push_back((unsigned char)(n * 37 + seed));
        pixels.push_back((unsigned char)(n * 11 + 3 * seed));
        pixels.push_back((unsigned char)(255 - n * 3));
    }
    return MediaFixtures::MakeTGA(8, 8, 24, pixels);
}

// What a draw left behind: the picture, the depths and the current texture coordinates.
struct Drawn {
    std::vector<unsigned char> rgb;
    std::vector<float> depth;
    float coords[2][4];
};

// Current texture coordinates belong to the active unit, so each unit is selected before it is
// queried. Unit 0 is active again on return.
Drawn ReadDrawn()
{
    Drawn d;
    d.rgb = GLWindow::ReadRGB();
    d.depth.resize((size_t)GLWindow::kWidth * GLWindow::kHeight);
    glReadPixels(0, 0, GLWindow::kWidth, GLWindow::kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, d.depth.data());
    for (int unit = 0; unit < 2; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, d.coords[unit]);
    }
    glActiveTexture(GL_TEXTURE0);
    return d;
}

// Triangles of non-zero area in feedback mode; strips arrive split into their triangles
// (a display list may join strips with degenerate triangles, which are left out).
int CountTriangles(void (*draw)(Terrain*), Terrain* terrain)
{
    // A GL_3D triangle takes 11 floats: token, vertex count and three times x, y, z. The largest
    // pass counted here, 131072 triangles, needs about 1.4 million of the 8.4 million floats.
    std::vector<GLfloat> buffer(1 << 23);
    glFeedbackBuffer((GLsizei)buffer.size(), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw(terrain);
    // Leaving feedback mode returns the number of floats written, or a negative value if the
    // buffer overflowed. The -1 then keeps a cut-off count from passing as a real one.
    GLint n = glRenderMode(GL_RENDER);
    if (n < 0)
        return -1;
    int triangles = 0;
    for (GLint i = 0; i < n;) {
        GLint token = (GLint)buffer[i++];
        if (token == GL_POLYGON_TOKEN) {
            GLint count = (GLint)buffer[i++];
            if (count == 3) {
                const GLfloat* v = &buffer[i];
                // Twice the signed area in window x and y: (0,0), (2,0), (0,2) gives 4. Depth is
                // ignored, so a triangle seen edge-on counts as degenerate too; the view has to
                // face the terrain.
                float area = (v[3] - v[0]) * (v[7] - v[1]) - (v[4] - v[1]) * (v[6] - v[0]);
                if (area != 0.0f)
                    ++triangles;
            }
            i += count * 3;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
        } else {
            // The length of any other token's data is not known to this loop, so it cannot find
            // the next token and gives up with a value no count can equal.
            return -2;
        }
    }
    return triangles;
}

void DrawDirect(Terrain* t) { t->Render(); }
void DrawList(Terrain* t) { t->RenderList(); }
// Unlike DrawList, which plays the list as it was last made, this goes through the call that first
// remakes a list whose flags have changed.
void DrawFromList(Terrain* t) { t->RenderFromList(); }

// Undoes what a detail draw leaves on unit 1: the scaled texture matrix, the combine mode and the
// colour scale. The matrix mode and active unit are global, so it ends on unit 0 with the
// modelview matrix selected, as the view helpers and plain texture calls expect.
void ResetTextureUnits()
{
    glActiveTexture(GL_TEXTURE1);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, 1);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

class TerrainGL : public ::testing::Test {
protected:
    std::string _dir;
    // Null whenever no terrain is owned, so TearDown can delete it even if SetUp stopped early or
    // a test has already deleted its terrain.
    Terrain* _terrain = nullptr;

    void SetUp() override
    {
        GLWindow::ResetState();
        _dir = MediaFixtures::MakeTempFolder();
        ASSERT_FALSE(_dir.empty());
        // Heights run from 0 to 250 and wrap: n = 35 gives 245, n = 36 gives 1. Neighbours in a
        // row therefore always differ, and the surface is never flat.
        Bytes map(257 * 257);
        for (size_t n = 0; n < map.size(); ++n)
            map[n] = (unsigned char)(n * 7 % 251);
        ASSERT_TRUE(MediaFixtures::WriteFile(Path("map.raw"), map));
        ASSERT_TRUE(MediaFixtures::WriteFile(Path("base.tga"), SolidTGA(200, 100, 50)));
        ASSERT_TRUE(MediaFixtures::WriteFile(Path("detail.tga"), SolidTGA(64, 64, 64)));
    }

    void TearDown() override
    {
        delete _terrain;
        ResetTextureUnits();
        glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glColor4f(1, 1, 1, 1);
        for (const char* f : {"map.raw", "base.tga", "detail.tga"})
            std::remove(Path(f).c_str());
        // Removes a folder only when it is empty, so the files have to go first.
        std::remove(_dir.c_str());
    }

    std::string Path(const char* name) const { return _dir + "/" + name; }

    // As the level sees it: a 90 degree view out to 4000 units from the eye.
    void Look(const float* eye, const float* at)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(90.0, 1.0, 0.4, 4000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(eye[0], eye[1], eye[2], at[0], at[1], at[2], 0, 1, 0);
    }

    // One frame of the terrain drawn the given way, from a known state.
    Drawn DrawWith(int path)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Both units start from the same known coordinates, so those read back afterwards depend
        // on the draw alone and not on the frame before.
        for (int unit = 1; unit >= 0; --unit)
            glMultiTexCoord2f(GL_TEXTURE0 + unit, 0.25f, 0.75f);
        _terrain->_drawPath = path;
        _terrain->Render();
        return ReadDrawn();
    }

    // Compares the other two draw paths with the immediate one, byte for byte and depth for depth,
    // with no tolerance. The camera, flags and stride must be set beforehand, since all three
    // frames use them as they stand.
    void ExpectSameAsOneByOne(const char* what)
    {
        Drawn expected = DrawWith(Terrain::kDrawImmediate);
        // Two black frames would also be equal. Requiring more than a tenth of the colour bytes to
        // be non-zero makes sure the view really shows terrain.
        size_t lit = 0;
        for (unsigned char c : expected.rgb)
            lit += c != 0;
        EXPECT_GT(lit, expected.rgb.size() / 10) << what << ": the view shows little terrain";
        for (int path : {Terrain::kDrawBuffers, Terrain::kDrawClientArrays}) {
            Drawn got = DrawWith(path);
            const char* name = path == Terrain::kDrawBuffers ? "buffers" : "client arrays";
            EXPECT_TRUE(expected.rgb == got.rgb) << what << ", " << name << ": the picture differs";
            EXPECT_TRUE(expected.depth == got.depth) << what << ", " << name << ": the depths differ";
            for (int unit = 0; unit < 2; ++unit)
                for (int n = 0; n < 4; ++n)
                    EXPECT_EQ(expected.coords[unit][n], got.coords[unit][n])
                        << what << ", " << name << ": current texture coordinate of unit " << unit;
            EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY)) << what << ", " << name;
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << what << ", " << name;
            // A buffer left bound would make later array pointers count as offsets into it, so
            // both bindings must be back at zero.
            GLint bound = -1;
            glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
            EXPECT_EQ(0, bound) << what << ", " << name;
            glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
            EXPECT_EQ(0, bound) << what << ", " << name;
        }
    }

    // Overwrites _terrain without deleting it, so a test that builds again must delete the old one
    // first. Standard output is captured to keep the loader's messages out of the test log.
    void Build(int detailLevel, bool withDetail = true)
    {
        testing::internal::CaptureStdout();
        _terrain = new Terrain(Path("map.raw").c_str(), Path("base.tga").c_str(),
                               withDetail ? Path("detail.tga").c_str() : nullptr, 2570.0f, 255.0f,
                               detailLevel);
        testing::internal::GetCapturedStdout();
        _terrain->SetCenterPos(0.0f, 0.0f, -180.0f);
    }

    // The whole terrain and its underside fit inside this box, seen from above.
    void WholeView()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Feedback returns primitives after clipping, and a clipped triangle may come back with
        // more vertices or not at all. The box is wide enough to clip nothing, which the exact
        // counts depend on.
        glOrtho(-2000, 2000, -2000, 2000, -10000, 10000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(90.0f, 1, 0, 0);
    }

    // Looking straight down (or up) at the terrain.
    void TopView(bool fromBelow)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1000, 1000, -1000, 1000, -10000, 10000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Turning the world by +90 degrees about x points its up axis at the viewer, which shows
        // the terrain from above; -90 shows it from below.
        glRotatef(fromBelow ? -90.0f : 90.0f, 1, 0, 0);
    }
};

}  // namespace

TEST_F(TerrainGL, StrideFourSendsSixtyFourStripsPerPassAndTheUndersideOnlyWhenOn)
{
    Build(4);
    WholeView();
    // A stride of 4 over 256 cells gives 64 strips with 65 vertex pairs each. A strip of 130
    // vertices makes 128 triangles, so a pass has 64 x 128 = 8192.
    const int perPass = 64 * (130 - 2);  // 64 strips of 65 vertex pairs
    _terrain->_drawUnderside = false;
    EXPECT_EQ(perPass, CountTriangles(DrawDirect, _terrain));
    _terrain->_drawUnderside = true;
    EXPECT_EQ(2 * perPass, CountTriangles(DrawDirect, _terrain));

    // The list holds what the flags said when it was made.
    _terrain->MakeList();
    GLuint first = _terrain->_list;
    _terrain->_drawUnderside = false;
    EXPECT_EQ(2 * perPass, CountTriangles(DrawList, _terrain));
    _terrain->MakeList();
    EXPECT_TRUE(glIsList(_terrain->_list));
    // GL may hand the same name out again, so the old name need not be gone. Only if the name
    // changed must the first list have been deleted.
    EXPECT_FALSE(first != _terrain->_list && glIsList(first));
    EXPECT_EQ(perPass, CountTriangles(DrawList, _terrain));

    // Stride 1 uses all 257 points of a row: 514 vertices, 512 triangles a strip, 131072 in all.
    // Drawing directly picks up the new stride at once.
    _terrain->_detailLevel = 1;
    EXPECT_EQ(256 * (514 - 2), CountTriangles(DrawDirect, _terrain));
}

TEST_F(TerrainGL, DrawnFromItsListTheTerrainMakesTheListAgainWhenItsFlagsChanged)
{
    Build(4);
    WholeView();
    // Each step sets the flags (or marks the list stale, as a new context does) and draws
    // from the list: what it holds is what drawing directly sends now.
    const struct {
        bool underside, detail, stale;
    } steps[] = {
        {true, false, false},   // first drawn
        {false, false, false},  // the underside off
        {false, false, false},  // nothing changed
        {false, true, false},   // detail on
        {true, true, false},
        {true, true, true},     // stale
        {true, false, false},
    };
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(step++);
        _terrain->_drawUnderside = s.underside;
        _terrain->_showDetail = s.detail;
        // This step repeats the flags of the one before, so only the stale mark can cause a new
        // list; its return to 0 below shows that the list was remade.
        if (s.stale)
            _terrain->_listStale = 1;
        // Counted before the direct draw, so the list has to be brought up to date by the list
        // call itself.
        int fromList = CountTriangles(DrawFromList, _terrain);
        EXPECT_GT(fromList, 0);
        EXPECT_EQ(CountTriangles(DrawDirect, _terrain), fromList);
        EXPECT_EQ(0, _terrain->_listStale);
        EXPECT_EQ(s.underside, _terrain->_listUnderside);
        EXPECT_EQ(s.detail, _terrain->_listDetail);
    }
}

TEST_F(TerrainGL, UndersideIsSeenFromBelowOnlyWhenSwitchedOn)
{
    Build(8, false);
    // Culling decides two of the cases: it hides the underside from above and the surface from
    // below. Without it both would show through.
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    unsigned char rgb[3];
    // The surface shows the base colour unchanged, while the underside is darkened to 0.8 of it:
    // 200 becomes 160, 100 becomes 80 and 50 becomes 40.
    struct Case {
        bool fromBelow, underside;
        unsigned char expected[3];
    } cases[] = {
        {false, false, {200, 100, 50}},   // the surface, white
        {false, true, {200, 100, 50}},    // the underside is culled from above
        {true, false, {0, 0, 0}},         // nothing seen from below
        {true, true, {160, 80, 40}},      // the grey underside
    };
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        TopView(c.fromBelow);
        _terrain->_drawUnderside = c.underside;
        _terrain->Render();
        GLWindow::ReadPixel(128, 128, rgb);
        for (int n = 0; n < 3; ++n)
            EXPECT_NEAR(c.expected[n], rgb[n], 3) << c.fromBelow << c.underside << " channel " << n;
    }
}

TEST_F(TerrainGL, DetailTextureIsMipmappedAndDoublesBaseTimesDetail)
{
    Build(8);
    ASSERT_NE(nullptr, _terrain->_detailTexture);
    EXPECT_FALSE(_terrain->_showDetail);
    glBindTexture(GL_TEXTURE_2D, _terrain->_detailTexture->_texID);
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, minFilter);
    glBindTexture(GL_TEXTURE_2D, 0);

    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    _terrain->_drawUnderside = false;
    TopView(false);
    unsigned char rgb[3];

    // Without _showDetail one unit only: unit 1 stays as it was.
    _terrain->Render();
    GLWindow::ReadPixel(128, 128, rgb);
    EXPECT_NEAR(200, rgb[0], 3);
    EXPECT_NEAR(100, rgb[1], 3);
    EXPECT_NEAR(50, rgb[2], 3);
    // Texture environment and binding queries answer for the active unit, so unit 1 is selected to
    // see that the plain draw left it alone.
    glActiveTexture(GL_TEXTURE1);
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(GL_MODULATE, mode);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(0, bound);
    glActiveTexture(GL_TEXTURE0);

    _terrain->_showDetail = true;
    glClear(GL_COLOR_BUFFER_BIT);
    _terrain->Render();
    GLWindow::ReadPixel(128, 128, rgb);
    EXPECT_NEAR(100, rgb[0], 3);  // 200 x 64/255 x 2
    EXPECT_NEAR(50, rgb[1], 3);
    EXPECT_NEAR(25, rgb[2], 3);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(GL_TEXTURE0, active);
    // Unit 1 keeps its combine mode and matrix after the draw, but with texturing disabled there
    // they have no effect on later single-texture drawing.
    glActiveTexture(GL_TEXTURE1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(GL_COMBINE, mode);
    float matrix[16];
    glGetFloatv(GL_TEXTURE_MATRIX, matrix);
    // Elements 0 and 5 scale s and t, so while the base coordinate goes from 0 to 1 the detail
    // coordinate goes from 0 to 128. Element 10 leaves r alone.
    EXPECT_FLOAT_EQ(128.0f, matrix[0]);
    EXPECT_FLOAT_EQ(128.0f, matrix[5]);
    EXPECT_FLOAT_EQ(1.0f, matrix[10]);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(TerrainGL, UnreadableHeightMapNamesTheFileAndDrawsNothing)
{
    // A long name as well as a short one, because the message has to carry the whole path and not
    // a shortened copy.
    std::string longName = _dir + "/" + std::string(64, 'm') + ".raw";
    for (std::string name : {Path("none.raw"), longName}) {
        testing::internal::CaptureStderr();
        Terrain t(name.c_str(), Path("base.tga").c_str(), nullptr, 2570.0f, 255.0f, 4);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ("No se puede abrir el archivo " + name + "\n", err);
        t.SetCenterPos(0.0f, 0.0f, -180.0f);
        WholeView();
        // Zero exactly, since the counter reports its own failures as negative numbers.
        EXPECT_EQ(0, CountTriangles(DrawDirect, &t));
        t.MakeList();
        EXPECT_EQ(0, CountTriangles(DrawList, &t));
        EXPECT_FLOAT_EQ(0.0f, t.GetHeightAt(0.0f, 0.0f));
    }
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

// Pieces of the terrain out of view are skipped, the rest drawn from static arrays: from
// every side, near the edges, from below and past the far plane, the picture, the depths
// and the state left behind are those of the strips sent one vertex at a time.
TEST_F(TerrainGL, ArraysAndBuffersDrawWhatTheStripsSendOneByOne)
{
    // Replaces the solid textures from SetUp. Build reads the files, so this has to come before
    // it.
    ASSERT_TRUE(MediaFixtures::WriteFile(Path("base.tga"), PatternTGA(0)));
    ASSERT_TRUE(MediaFixtures::WriteFile(Path("detail.tga"), PatternTGA(90)));
    struct View {
        const char* what;
        float eye[3], at[3];
        int detailLevel;
        bool underside, detail, fog;
    } views[] = {
        {"inside, low, along x", {0, 60, 0}, {1000, 0, 40}, 1, false, true, false},
        {"a corner, looking in", {-1200, 150, -1250}, {0, -100, 0}, 2, false, true, true},
        {"outside, from below", {-1500, -1300, -1600}, {0, -700, 0}, 4, true, true, false},
        {"above an edge, half the view beyond it", {1150, 700, 300}, {1500, -300, 200}, 1, false, false, true},
        {"far outside, the far side beyond the far plane", {-2800, 250, 0}, {0, -250, 0}, 1, true, false, false},
        {"behind the eye and beside it", {0, 400, -1285}, {0, 200, 0}, 8, true, true, false},
    };
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glFogi(GL_FOG_MODE, GL_EXP2);
    // With squared exponential fog, a point 1000 units away keeps exp(-0.49), about 61 percent, of
    // its own colour, so a wrong distance would show in the picture.
    glFogf(GL_FOG_DENSITY, 0.0007f);
    for (const View& v : views) {
        Build(v.detailLevel);
        Look(v.eye, v.at);
        _terrain->_drawUnderside = v.underside;
        _terrain->_showDetail = v.detail;
        if (v.fog)
            glEnable(GL_FOG);
        ExpectSameAsOneByOne(v.what);
        glDisable(GL_FOG);
        delete _terrain;
        // Cleared because the next Build overwrites the pointer and TearDown deletes whatever it
        // still holds.
        _terrain = nullptr;
        ResetTextureUnits();
        // The reset above also turned texturing off on unit 0, and the next view needs it.
        glEnable(GL_TEXTURE_2D);
    }
    glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

// Drawn once, the arrays must still follow a new stride and new heights.
TEST_F(TerrainGL, ArraysFollowTheStrideAndTheHeights)
{
    Build(4);
    const float eye[3] = {-900, 500, -900}, at[3] = {0, -100, 0};
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    Look(eye, at);
    _terrain->_drawUnderside = false;
    // This draw makes arrays for stride 4, so the change to 2 meets existing ones that no longer
    // fit.
    Drawn before = DrawWith(Terrain::kDrawBuffers);
    _terrain->_detailLevel = 2;
    ExpectSameAsOneByOne("stride 2 after 4");

    Bytes map(257 * 257);
    // Row 3, column 5 gives 6. Row or column 256 goes past a byte and the cast drops the high bit,
    // so 256 with 5 gives 5.
    for (size_t n = 0; n < map.size(); ++n)
        map[n] = (unsigned char)((n / 257) ^ (n % 257));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(_terrain->ParseHeightMap(map.data(), map.size(), "other.raw"));
    testing::internal::GetCapturedStdout();
    // The same scales and centre as in Build, so the new surface fills the same space and stays in
    // view.
    _terrain->SetScales(2570.0f, 255.0f);
    _terrain->SetCenterPos(0.0f, 0.0f, -180.0f);
    ExpectSameAsOneByOne("other heights");
    EXPECT_FALSE(before.rgb == DrawWith(Terrain::kDrawBuffers).rgb);
    glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

// The buffers go with the heights they were made from and with the terrain.
TEST_F(TerrainGL, BuffersAreDeletedWithTheirTerrain)
{
    if (!BufferObjects::Available())
        GTEST_SKIP() << "no buffer objects in this context";
    PFNGLISBUFFERPROC isBuffer = BufferObjects::_isBuffer;
    Build(4);
    WholeView();
    _terrain->Render();
    // Names are copied out because the meshes that hold them go away with the heights.
    std::vector<GLuint> names;
    for (TerrainMesh* mesh : _terrain->_meshes) {
        ASSERT_NE(nullptr, mesh);
        names.push_back(mesh->_vertexBuffer);
        names.push_back(mesh->_indexBuffer);
    }
    // GL reports a generated name as a buffer only once it has been bound, so this shows the draw
    // really used them.
    for (GLuint name : names)
        EXPECT_TRUE(isBuffer(name)) << name;

    Bytes map(257 * 257, 9);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(_terrain->ParseHeightMap(map.data(), map.size(), "flat.raw"));
    testing::internal::GetCapturedStdout();
    // Checked before the next Render, which makes new buffers and could be given the freed names
    // again.
    for (GLuint name : names)
        EXPECT_FALSE(isBuffer(name)) << name << " outlived its heights";

    _terrain->Render();
    names.clear();
    for (TerrainMesh* mesh : _terrain->_meshes) {
        ASSERT_NE(nullptr, mesh);
        names.push_back(mesh->_vertexBuffer);
        names.push_back(mesh->_indexBuffer);
    }
    // Deleted while the context is still current, so the names can be queried afterwards.
    delete _terrain;
    _terrain = nullptr;
    for (GLuint name : names)
        EXPECT_FALSE(isBuffer(name)) << name << " outlived its terrain";
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}
