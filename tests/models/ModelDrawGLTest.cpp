// What the models hand to OpenGL, read back through feedback mode.
#include <gtest/gtest.h>

#include <GL/glu.h>
#include <SDL_opengl.h>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/GLContext.h"
#include "core/GlobalTime.h"
#include "media/Texture.h"
#include "models/Body.h"
#include "core/BufferObjects.h"
#include "models/JIGModel.h"
#include "models/MD2Model.h"
#include "support/GLWindow.h"
#include "support/TinyJIG.h"
#include "support/TinyMD2.h"
#include "world/Frustum.h"
#include "world/Terrain.h"

namespace {

// Places are doubles because gluProject writes doubles through pointers to them. The floats read
// back from OpenGL are widened to match.
struct Corner {
    double x, y, z;  // window coordinates
    float s, t;
};

// Sets a view in which none of the tiny models' triangles is edge-on.
void SetView()
{
    GLWindow::ResetState();
    glMatrixMode(GL_PROJECTION);
    // The tiny models must lie wholly inside this volume: clipping would change the number of
    // corners that feedback returns.
    glOrtho(-128, 128, -128, 128, -128, 128);
    glMatrixMode(GL_MODELVIEW);
    glRotatef(30.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(20.0f, 0.0f, 1.0f, 0.0f);
}

std::vector<Corner> Feedback(const std::function<void()>& draw)
{
    // A triangle takes 2 + 3 * 11 = 35 floats, so 117 of them fit. On overflow glRenderMode
    // returns a negative count, the loop does not run and the result is an empty list.
    static GLfloat buffer[4096];
    // The buffer has to be named before feedback mode is entered, since OpenGL refuses the mode
    // without one.
    glFeedbackBuffer(4096, GL_3D_COLOR_TEXTURE, buffer);
    glRenderMode(GL_FEEDBACK);
    draw();
    // Going back to normal rendering is what yields the number of floats written.
    int n = glRenderMode(GL_RENDER);
    std::vector<Corner> corners;
    for (int i = 0; i < n;) {
        int token = (int)buffer[i++];
        // Filled triangles arrive as polygon tokens. After any other token the reading stops,
        // because the length of its record is not known here and the position would be lost.
        if (token != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
        int count = (int)buffer[i++];
        // A corner is 11 floats: x, y, z, then four of colour, then four of texture coordinate.
        // That puts s at 7 and t at 8.
        for (int k = 0; k < count; ++k, i += 11)
            corners.push_back({buffer[i], buffer[i + 1], buffer[i + 2], buffer[i + 7], buffer[i + 8]});
    }
    return corners;
}

Corner Expected(const CVector3& v, float s, float t)
{
    GLdouble model[16], proj[16];
    GLint viewport[4];
    // The matrices are read at the moment of the call, so the expected corners must be worked out
    // while the same matrices are current as for the drawing. BodyDraw uses this to place the body
    // by its own matrix calls.
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, viewport);
    Corner c = {0, 0, 0, s, t};
    gluProject(v.x, v.y, v.z, model, proj, viewport, &c.x, &c.y, &c.z);
    return c;
}

void ExpectCorners(const std::vector<Corner>& got, const std::vector<Corner>& want)
{
    // A fatal check, so that two lists of unequal length are not indexed past the end of the
    // shorter one.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        // x and y are in pixels, while depth runs only from 0 to 1 and so gets a tighter limit.
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3);
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3);
        EXPECT_NEAR(got[i].z, want[i].z, 1e-5);
        EXPECT_FLOAT_EQ(got[i].s, want[i].s);
        EXPECT_FLOAT_EQ(got[i].t, want[i].t);
    }
}

CVector3 Lerp(const CVector3& a, const CVector3& b, float t)
{
    return CVector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

std::vector<Corner> ExpectedMD2(const MD2Model& m, int frameA, int frameB, float t)
{
    // Feedback returns the corners in the order they were drawn. The list therefore also demands
    // that the model keeps the file's order of triangles and of corners within each.
    std::vector<Corner> want;
    for (int i = 0; i < m._numTriangles; ++i)
        for (int c = 0; c < 3; ++c) {
            int v = m._triangles[i]._vertexIndex[c];
            const MD2Model::SkinCoord& st = m._texCoords[m._triangles[i]._texCoordIndex[c]];
            want.push_back(Expected(Lerp(m._keyFrames[frameA]._vertices[v], m._keyFrames[frameB]._vertices[v], t),
                                    st._s, st._t));
        }
    return want;
}

std::vector<Corner> ExpectedJIG(const JIGModel& m, int frameA, int frameB, float t)
{
    std::vector<Corner> want;
    for (int i = 0; i < m._numFaces; ++i)
        for (int c = 0; c < 3; ++c) {
            // Place and skin coordinate are looked up through their own indices, as the model must
            // do. Feedback carries no normals, so those are checked apart through
            // GL_CURRENT_NORMAL.
            int v = m._faces[i]._vertexIndex[c];
            const JIGModel::TexCoord& st = m._texCoords[m._faces[i]._texCoordIndex[c]];
            want.push_back(Expected(Lerp(m._keyFrames[frameA]._vertices[v], m._keyFrames[frameB]._vertices[v], t),
                                    st._s, st._t));
        }
    return want;
}

// A 2 x 2 uncompressed TGA.
std::string WriteSkin(const std::string& path)
{
    const unsigned char tga[18 + 12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0,
                                        255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    // A failed open is not reported here. The path comes back all the same, and the test notices
    // through its check of _skin.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(tga, 1, sizeof(tga), f);
        std::fclose(f);
    }
    return path;
}

}  // namespace

TEST(MD2ModelDraw, KeyFramesAtBothEndsAndBetween)
{
    std::string modelPath = testing::TempDir() + "brelix_draw.md2";
    std::string skinPath = WriteSkin(testing::TempDir() + "brelix_draw.tga");
    ASSERT_TRUE(TinyMD2::Write(modelPath, TinyMD2().Bytes()));
    MD2Model model(modelPath.c_str(), skinPath.c_str());
    ASSERT_EQ(model._numFrames, 2);
    ASSERT_NE(model._skin, nullptr);
    ASSERT_NE(model._skin->_texID, 0u);

    SetView();
    // The binding is cleared first, so that finding the skin bound after the draw proves the model
    // bound it.
    glBindTexture(GL_TEXTURE_2D, 0);
    ExpectCorners(Feedback([&] { model.RenderInterpolatedFrame(0, 1, 0.0f); }), ExpectedMD2(model, 0, 0, 0));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ((GLuint)bound, model._skin->_texID);
    ExpectCorners(Feedback([&] { model.RenderInterpolatedFrame(0, 1, 1.0f); }), ExpectedMD2(model, 1, 1, 0));
    ExpectCorners(Feedback([&] { model.RenderInterpolatedFrame(0, 1, 0.25f); }), ExpectedMD2(model, 0, 1, 0.25f));
    // A frame blended with itself is that frame whatever the factor, so 0.7 must leave no trace.
    ExpectCorners(Feedback([&] { model.RenderInterpolatedFrame(1, 1, 0.7f); }), ExpectedMD2(model, 1, 1, 0));
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    std::remove(modelPath.c_str());
    std::remove(skinPath.c_str());
}

TEST(MD2ModelDraw, FrameEqualToTheCountDrawsNothingAndLeavesTheTexture)
{
    std::vector<unsigned char> bytes = TinyMD2().Bytes();
    MD2Model model;
    ASSERT_TRUE(model.Parse(bytes.data(), bytes.size(), "tiny.md2"));
    // A model that never read a file has no frames, so even frame 0 is already equal to its count.
    MD2Model empty;
    SetView();
    Texture other;
    glGenTextures(1, &other._texID);
    // A texture that belongs to neither model is bound, so both binding a skin and unbinding to 0
    // would be noticed afterwards.
    glBindTexture(GL_TEXTURE_2D, other._texID);
    // The tiny model has frames 0 and 1, so 2 is the first number past the end. It is tried in
    // both arguments, as checking only one of them would let the other read outside the frames.
    EXPECT_TRUE(Feedback([&] { model.RenderInterpolatedFrame(2, 0, 0.0f); }).empty());
    EXPECT_TRUE(Feedback([&] { model.RenderInterpolatedFrame(0, 2, 0.0f); }).empty());
    EXPECT_TRUE(Feedback([&] { model.RenderInterpolatedFrame(-1, 0, 0.0f); }).empty());
    EXPECT_TRUE(Feedback([&] { empty.RenderInterpolatedFrame(0, 0, 0.0f); }).empty());
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ((GLuint)bound, other._texID);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(JIGModelDraw, KeptFrameAndInterpolationDrawTheKeyFrames)
{
    std::string base = testing::TempDir() + "brelix_draw_jig";
    std::vector<unsigned char> bytes = TinyJIG().Bytes();
    ASSERT_TRUE(TinyMD2::Write(base + ".jig", bytes));
    testing::internal::CaptureStdout();
    JIGModel model(base.c_str(), 1.0f);
    // The name was given without its extension. The printed path shows that the constructor added
    // it.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), base + ".jig\n");
    std::remove((base + ".jig").c_str());
    ASSERT_EQ(model._numFrames, 2);
    EXPECT_EQ(model._keptFrame, -1);

    SetView();
    ExpectCorners(Feedback([&] { model.DrawFrame(1); }), ExpectedJIG(model, 1, 1, 0));
    EXPECT_EQ(model._keptFrame, 1);
    GLuint first = model._buffer;
    ExpectCorners(Feedback([&] { model.DrawFrame(0); }), ExpectedJIG(model, 0, 0, 0));
    EXPECT_EQ(model._keptFrame, 0);
    // The buffer of the frame held before must be gone, but OpenGL may give its freed name to the
    // new one. An equal name is therefore accepted, and a different name only if the old one is no
    // longer a buffer.
    EXPECT_FALSE(BufferObjects::_isBuffer(first) && first != model._buffer);

    ExpectCorners(Feedback([&] { model.RenderInterpolatedFrame(0, 1, 0.0f); }), ExpectedJIG(model, 0, 0, 0));
    ExpectCorners(Feedback([&] { model.RenderInterpolatedFrame(0, 1, 1.0f); }), ExpectedJIG(model, 1, 1, 0));
    // Halfway between two frames the order does not matter, so frames 1 and 0 are checked against
    // 0 and 1.
    ExpectCorners(Feedback([&] { model.RenderInterpolatedFrame(1, 0, 0.5f); }), ExpectedJIG(model, 0, 1, 0.5f));

    // The last normal sent belongs to corner 2 (normal 0): (1, 0, 0) and (0, 0, 2) halfway, not renormalised.
    model.RenderInterpolatedFrame(0, 1, 0.5f);
    GLfloat normal[3];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    // 1 + (0 - 1) * 0.5 = 0.5 here, and z is 0 + (2 - 0) * 0.5 = 1.
    EXPECT_FLOAT_EQ(normal[0], 0.5f);
    EXPECT_FLOAT_EQ(normal[1], 0.0f);
    EXPECT_FLOAT_EQ(normal[2], 1.0f);

    // The kept frame leaves the same normal behind.
    model.DrawFrame(0);
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_FLOAT_EQ(normal[0], 1.0f);
    EXPECT_FLOAT_EQ(normal[1], 0.0f);
    EXPECT_FLOAT_EQ(normal[2], 0.0f);

    EXPECT_TRUE(Feedback([&] { model.RenderInterpolatedFrame(2, 0, 0.0f); }).empty());
    EXPECT_TRUE(Feedback([&] { model.DrawFrame(2); }).empty());
    // The number is recorded even though nothing was drawn: the model has only two frames and
    // still says that it keeps frame 2.
    EXPECT_EQ(model._keptFrame, 2);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(JIGModelDraw, WithoutNormalsNoNormalIsSent)
{
    TinyJIG tiny;
    tiny.DropNormals();
    std::vector<unsigned char> bytes = tiny.Bytes();
    JIGModel model;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(model.Parse(bytes.data(), bytes.size(), "flat.jig"));
    testing::internal::GetCapturedStdout();
    SetView();
    // A marker with three different values, so any normal sent by either way of drawing would
    // overwrite it.
    glNormal3f(0.25f, 0.5f, 0.75f);
    ExpectCorners(Feedback([&] { model.DrawFrame(1); }), ExpectedJIG(model, 1, 1, 0));
    ExpectCorners(Feedback([&] { model.RenderInterpolatedFrame(0, 1, 1.0f); }), ExpectedJIG(model, 1, 1, 0));
    GLfloat normal[3];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_FLOAT_EQ(normal[0], 0.25f);
    EXPECT_FLOAT_EQ(normal[2], 0.75f);
    // Gives back OpenGL's initial normal, since the current normal outlives this test.
    glNormal3f(0.0f, 0.0f, 1.0f);
}

TEST(JIGModelDraw, RebuildKeptFrameMakesAgainTheFrameItHeld)
{
    std::vector<unsigned char> bytes = TinyJIG().Bytes();
    JIGModel model;
    ASSERT_TRUE(model.Parse(bytes.data(), bytes.size(), "tiny.jig"));
    // With nothing kept there is nothing to make again: no buffer appears and the frame stays at
    // -1.
    model.RebuildKeptFrame();
    EXPECT_EQ(model._buffer, 0u);
    EXPECT_EQ(model._keptFrame, -1);

    SetView();
    model.KeepFrame(1);
    GLuint old = model._buffer;
    model.RebuildKeptFrame();
    EXPECT_EQ(model._keptFrame, 1);
    EXPECT_NE(model._buffer, 0u);
    // The context is the same here: the old buffer went, unless its name came back.
    EXPECT_TRUE(model._buffer == old || !BufferObjects::_isBuffer(old));
    ExpectCorners(Feedback([&] { model.DrawFrame(1); }), ExpectedJIG(model, 1, 1, 0));

    // A context replaced since: the frame is made again in the new one at the next draw.
    old = model._buffer;
    ++GLContext::_generation;
    ExpectCorners(Feedback([&] { model.DrawFrame(1); }), ExpectedJIG(model, 1, 1, 0));
    // The old buffer is still alive at this point, so its name cannot have been reused and the new
    // one must differ.
    EXPECT_NE(model._buffer, old);
    EXPECT_TRUE(BufferObjects::_isBuffer(old));
    --GLContext::_generation;
    // The model left this buffer alone as belonging to another context, so the test deletes it
    // itself.
    BufferObjects::_deleteBuffers(1, &old);
}

TEST(BodyDraw, DrawsBothModelsAtItsPlaceAndHeading)
{
    std::vector<unsigned char> bytes = TinyMD2().Bytes();
    // Both models are read from the same bytes, so the body must send the same three corners
    // twice, six in all.
    MD2Model character, weapon;
    ASSERT_TRUE(character.Parse(bytes.data(), bytes.size(), "body.md2"));
    ASSERT_TRUE(weapon.Parse(bytes.data(), bytes.size(), "weapon.md2"));
    GlobalTime clock;
    Terrain terrain;
    Body body(&character, &weapon, &clock, &terrain);
    // The body's place is two-dimensional: its y is the world's z, and the height is kept apart.
    // Together they give the point (10, -5, 20) used below.
    body._position = CVector2(10.0f, 20.0f);
    body._height = -5.0f;
    body._heading = 0.5f;
    body._animTime = 62.5f;  // halfway from frame 0 to frame 1

    SetView();
    glPushMatrix();
    glTranslatef(10.0f, -5.0f, 20.0f);
    // The heading is in radians and glRotatef takes degrees, hence the factor 180 / pi: 0.5
    // becomes about 28.65 degrees.
    glRotatef(0.5f * 57.2957763671875f, 0.0f, 1.0f, 0.0f);
    std::vector<Corner> want = ExpectedMD2(character, 0, 1, 0.5f);
    // Taken off before the body draws, because Render places itself and would otherwise be moved
    // and turned twice.
    glPopMatrix();
    want.insert(want.end(), want.begin(), want.end());
    ExpectCorners(Feedback([&] { body.Render(); }), want);

    // Past two key frames' worth the factor falls back to 0.
    body._animTime = 300.0f;
    glPushMatrix();
    glTranslatef(10.0f, -5.0f, 20.0f);
    glRotatef(0.5f * 57.2957763671875f, 0.0f, 1.0f, 0.0f);
    want = ExpectedMD2(character, 0, 0, 0.0f);
    glPopMatrix();
    want.insert(want.end(), want.begin(), want.end());
    ExpectCorners(Feedback([&] { body.Render(); }), want);

    // The matrix is given back.
    GLfloat matrix[16], before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    body.Render();
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    // Compared exactly: a popped matrix is the saved one bit for bit, while moving and turning
    // back would leave rounding behind.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(matrix[i], before[i]);

    // Feet 50 units behind the near plane of the current view: nothing drawn.
    Frustum frustum;
    frustum.Update();
    body._frustum = &frustum;
    body._useFrustum = 1;
    // Checked while the body is in view, so that the empty result below comes from its place and
    // not from the frustum being switched on.
    EXPECT_EQ(Feedback([&] { body.Render(); }).size(), 6u);
    const float* p = frustum._planes[Frustum::kNear];
    // The signed distance of the feet from the near plane, with the body's y standing in for z as
    // above.
    float d = p[0] * body._position.x + p[1] * body._height + p[2] * body._position.y + p[3];
    // Lowering the height by h lowers the distance by p[1] * h, so the new distance is d - (d +
    // 50) = -50. The tilt of 30 degrees in SetView keeps p[1] away from zero.
    body._height -= (d + 50.0f) / p[1];
    EXPECT_TRUE(Feedback([&] { body.Render(); }).empty());
}
