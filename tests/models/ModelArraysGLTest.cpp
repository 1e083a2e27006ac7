// The models' vertex arrays, from buffer objects or client memory, against the same faces
// sent one corner at a time: every pixel of the picture must agree.
#include <gtest/gtest.h>

#include <SDL_opengl.h>
#include <algorithm>
#include <string>
#include <vector>

#include "core/GLContext.h"
#include "media/Texture.h"
#include "models/BufferObjects.h"
#include "models/MD2Model.h"
#include "support/GLWindow.h"
#include "support/TinyMD2.h"

namespace {

// Looks at the box round both key frames from above and aside, with the game's depth test,
// skin and culling.
void FitView(const CVector3* a, const CVector3* b, int count)
{
    CVector3 lo = a[0], hi = a[0];
    for (int i = 0; i < 2 * count; ++i) {
        const CVector3& v = i < count ? a[i] : b[i - count];
        lo = CVector3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
        hi = CVector3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
    }
    float r = std::max(hi.x - lo.x, std::max(hi.y - lo.y, hi.z - lo.z));
    GLWindow::ResetState();
    glMatrixMode(GL_PROJECTION);
    glOrtho(-r, r, -r, r, -4 * r, 4 * r);
    glMatrixMode(GL_MODELVIEW);
    glRotatef(25.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(-35.0f, 0.0f, 1.0f, 0.0f);
    glTranslatef(-(lo.x + hi.x) * 0.5f, -(lo.y + hi.y) * 0.5f, -(lo.z + hi.z) * 0.5f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
}

void EndView()
{
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLWindow::ResetState();
}

// The faces as immediate mode sends them.
void DrawCorners(const MD2Model& m, int frameA, int frameB, float t)
{
    const CVector3* a = m._keyFrames[frameA]._vertices;
    const CVector3* b = m._keyFrames[frameB]._vertices;
    glBindTexture(GL_TEXTURE_2D, m._skin->_texID);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < m._numTriangles; ++i) {
        for (int c = 0; c < 3; ++c) {
            const MD2Model::SkinCoord& st = m._texCoords[m._triangles[i]._texCoordIndex[c]];
            int v = m._triangles[i]._vertexIndex[c];
            glTexCoord2f(st._s, st._t);
            glVertex3f(a[v].x + (b[v].x - a[v].x) * t, a[v].y + (b[v].y - a[v].y) * t,
                       a[v].z + (b[v].z - a[v].z) * t);
        }
    }
    glEnd();
}

// Whether the drawing left no array, no buffer and the last corner's texture coordinate behind.
void ExpectCleanState(const MD2Model& m)
{
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    GLint arrayBuffer = -1, elementBuffer = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    EXPECT_EQ(arrayBuffer, 0);
    EXPECT_EQ(elementBuffer, 0);
    const MD2Model::SkinCoord& st = m._texCoords[m._triangles[m._numTriangles - 1]._texCoordIndex[2]];
    GLfloat current[4];
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, current);
    EXPECT_EQ(current[0], st._s);
    EXPECT_EQ(current[1], st._t);
}

struct Pose {
    int _frameA, _frameB;
    float _t;
};

}  // namespace

TEST(MD2ModelArrays, EveryPathDrawsTheSamePixelsAsSingleCorners)
{
    ASSERT_TRUE(BufferObjects::Available()) << "llvmpipe offers OpenGL 1.5 and more";
    const char* kModels[][2] = {
        {"data/models/trooper/tris.md2", "data/models/trooper/skin.jpg"},
        {"data/models/trooper/weapon.md2", "data/models/trooper/weapon.jpg"},
        {"data/models/stalker/tris.md2", "data/models/stalker/skin.jpg"},
        {"data/models/stalker/weapon.md2", "data/models/stalker/weapon.jpg"},
    };
    // Key frames on their own, blends inside one loop and across loops, the backwards step.
    const Pose kPoses[] = {{0, 1, 0.0f}, {0, 1, 1.0f}, {41, 42, 0.37f}, {45, 40, 0.81f},
                           {53, 178, 0.5f}, {183, 182, 0.125f}, {197, 197, 0.6f}};
    for (const auto& files : kModels) {
        SCOPED_TRACE(files[0]);
        MD2Model inBuffer(files[0], files[1]);
        MD2Model inClient(files[0], files[1]);
        ASSERT_GE(inBuffer._numFrames, 198);
        ASSERT_NE(inBuffer._skin, nullptr);
        for (const Pose& pose : kPoses) {
            SCOPED_TRACE(testing::Message() << "frames " << pose._frameA << " " << pose._frameB << " t " << pose._t);
            const CVector3* a = inBuffer._keyFrames[pose._frameA]._vertices;
            const CVector3* b = inBuffer._keyFrames[pose._frameB]._vertices;
            FitView(a, b, inBuffer._numVertices);
            DrawCorners(inBuffer, pose._frameA, pose._frameB, pose._t);
            std::vector<unsigned char> want = GLWindow::ReadRGB();
            size_t lit = 0;
            for (unsigned char c : want)
                lit += c != 0;
            EXPECT_GT(lit, want.size() / 100) << "the model fills a part of the view";

            FitView(a, b, inBuffer._numVertices);
            inBuffer.RenderInterpolatedFrame(pose._frameA, pose._frameB, pose._t);
            EXPECT_NE(inBuffer._buffer, 0u);
            ExpectCleanState(inBuffer);
            EXPECT_TRUE(GLWindow::ReadRGB() == want) << "from the buffer object";

            FitView(a, b, inBuffer._numVertices);
            BufferObjects::_allowed = false;
            inClient.RenderInterpolatedFrame(pose._frameA, pose._frameB, pose._t);
            BufferObjects::_allowed = true;
            EXPECT_EQ(inClient._buffer, 0u);
            ExpectCleanState(inClient);
            EXPECT_TRUE(GLWindow::ReadRGB() == want) << "from client memory";
            EndView();
        }
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// The buffer belongs to the context that made it: a model made again or gone deletes it there,
// and one whose context was replaced makes a new one and leaves the old name alone.
TEST(MD2ModelArrays, TheBufferFollowsItsContext)
{
    ASSERT_TRUE(BufferObjects::Available());
    std::vector<unsigned char> bytes = TinyMD2().Bytes();
    MD2Model* model = new MD2Model;
    ASSERT_TRUE(model->Parse(bytes.data(), bytes.size(), "tiny.md2"));
    EXPECT_EQ(model->_buffer, 0u) << "made at the first draw, not at load";
    GLWindow::ResetState();
    model->RenderInterpolatedFrame(0, 1, 0.5f);
    GLuint first = model->_buffer;
    ASSERT_TRUE(BufferObjects::_isBuffer(first));

    // Other names in between, so that a new name differs from the old one.
    GLuint others[4];
    BufferObjects::_genBuffers(4, others);
    for (GLuint n : others)
        BufferObjects::_bindBuffer(GL_ARRAY_BUFFER, n);
    BufferObjects::_bindBuffer(GL_ARRAY_BUFFER, 0);
    ASSERT_TRUE(model->Parse(bytes.data(), bytes.size(), "tiny.md2"));
    EXPECT_FALSE(BufferObjects::_isBuffer(first)) << "read again in the same context";
    model->RenderInterpolatedFrame(0, 1, 0.5f);
    GLuint second = model->_buffer;
    EXPECT_TRUE(BufferObjects::_isBuffer(second));

    ++GLContext::_generation;
    model->RenderInterpolatedFrame(0, 1, 0.5f);
    GLuint third = model->_buffer;
    EXPECT_NE(third, second);
    EXPECT_TRUE(BufferObjects::_isBuffer(second)) << "may belong to another owner now";
    delete model;
    EXPECT_FALSE(BufferObjects::_isBuffer(third));
    --GLContext::_generation;
    BufferObjects::_deleteBuffers(1, &second);
    BufferObjects::_deleteBuffers(4, others);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}
