// The models' vertex arrays, from buffer objects or client memory, against the same faces
// sent one corner at a time: every pixel of the picture must agree.
#include <gtest/gtest.h>

#include <SDL_opengl.h>
#include <algorithm>
#include <string>
#include <vector>

#include "core/GLContext.h"
#include "media/Texture.h"
#include "core/BufferObjects.h"
#include "models/JIGModel.h"
#include "models/MD2Model.h"
#include "support/GLWindow.h"
#include "support/TinyMD2.h"

namespace {

// Looks at the box round both key frames from above and aside, with the game's depth test,
// skin and culling.
void FitView(const CVector3* a, const CVector3* b, int count)
{
    // Both bounds start at a vertex and not at zero, so a model lying away from the origin does
    // not stretch the box to reach it. This needs count to be at least 1.
    CVector3 lo = a[0], hi = a[0];
    // One loop walks both arrays: i below count reads a, the rest read b. With count 3, i = 4
    // reads b[1].
    for (int i = 0; i < 2 * count; ++i) {
        const CVector3& v = i < count ? a[i] : b[i - count];
        lo = CVector3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
        hi = CVector3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
    }
    // The view reaches r to both sides of the centre, the longest side of the box and not half of
    // it. Half the diagonal of a cube of side r is about 0.87 r, so the rotations below cannot
    // push a corner out of the picture.
    float r = std::max(hi.x - lo.x, std::max(hi.y - lo.y, hi.z - lo.z));
    GLWindow::ResetState();
    glMatrixMode(GL_PROJECTION);
    // glOrtho and the calls after it multiply the matrix that is already there, so this view
    // depends on what ResetState leaves behind.
    glOrtho(-r, r, -r, r, -4 * r, 4 * r);
    glMatrixMode(GL_MODELVIEW);
    glRotatef(25.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(-35.0f, 0.0f, 1.0f, 0.0f);
    // Written last, the translation acts first on a vertex: it brings the middle of the box to the
    // origin, and both rotations then turn the model about its own middle.
    glTranslatef(-(lo.x + hi.x) * 0.5f, -(lo.y + hi.y) * 0.5f, -(lo.z + hi.z) * 0.5f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    // The faces whose winding counts as front are dropped here. JIGView changes this to GL_BACK
    // after calling FitView.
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
    // The blend is written as a + (b - a) * t. The pictures are compared byte for byte, so a model
    // that blended as a * (1 - t) + b * t could round differently and move a pixel at an edge.
    const CVector3* a = m._keyFrames[frameA]._vertices;
    const CVector3* b = m._keyFrames[frameB]._vertices;
    glBindTexture(GL_TEXTURE_2D, m._skin->_texID);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < m._numTriangles; ++i) {
        for (int c = 0; c < 3; ++c) {
            // A corner has separate indices for place and skin coordinate, so one vertex may carry
            // different coordinates in different triangles. Looking both up afresh for every
            // corner keeps this reference free of any merging that vertex arrays need.
            const MD2Model::SkinCoord& st = m._texCoords[m._triangles[i]._texCoordIndex[c]];
            int v = m._triangles[i]._vertexIndex[c];
            glTexCoord2f(st._s, st._t);
            glVertex3f(a[v].x + (b[v].x - a[v].x) * t, a[v].y + (b[v].y - a[v].y) * t,
                       a[v].z + (b[v].z - a[v].z) * t);
        }
    }
    glEnd();
}

// The faces as immediate mode sends them, normals first.
void DrawCorners(const JIGModel& m, int frameA, int frameB, float t)
{
    const JIGModel::KeyFrame& a = m._keyFrames[frameA];
    const JIGModel::KeyFrame& b = m._keyFrames[frameB];
    glBindTexture(GL_TEXTURE_2D, m._skin->_texID);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < m._numFaces; ++i) {
        for (int c = 0; c < 3; ++c) {
            const JIGModel::Face& f = m._faces[i];
            // Without normals there is nothing for _normalIndex to point at, and the current
            // normal stays as the caller left it.
            if (m._numNormals != 0) {
                const CVector3& na = a._normals[f._normalIndex[c]];
                const CVector3& nb = b._normals[f._normalIndex[c]];
                // The blended normal is not brought back to unit length: two unit normals at right
                // angles give one of length 0.71 halfway. The arrays must hold the same shortened
                // normal, since sphere mapping computes its coordinates from it.
                glNormal3f(na.x + (nb.x - na.x) * t, na.y + (nb.y - na.y) * t, na.z + (nb.z - na.z) * t);
            }
            const JIGModel::TexCoord& st = m._texCoords[f._texCoordIndex[c]];
            glTexCoord2f(st._s, st._t);
            const CVector3& va = a._vertices[f._vertexIndex[c]];
            const CVector3& vb = b._vertices[f._vertexIndex[c]];
            glVertex3f(va.x + (vb.x - va.x) * t, va.y + (vb.y - va.y) * t, va.z + (vb.z - va.z) * t);
        }
    }
    glEnd();
}

// Whether the drawing left no array, no buffer and the last corner's texture coordinate behind.
void ExpectNoArrays()
{
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    // Starting from -1 makes a query that writes nothing fail the checks below instead of passing
    // as buffer 0.
    GLint arrayBuffer = -1, elementBuffer = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    EXPECT_EQ(arrayBuffer, 0);
    EXPECT_EQ(elementBuffer, 0);
}

void ExpectCleanState(const MD2Model& m)
{
    ExpectNoArrays();
    // Immediate mode leaves the last glTexCoord2f as the current value, but drawing from an
    // enabled array leaves that value undefined, so it has to be set apart from the array draw.
    // The model needs at least one triangle for this lookup.
    const MD2Model::SkinCoord& st = m._texCoords[m._triangles[m._numTriangles - 1]._texCoordIndex[2]];
    GLfloat current[4];
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, current);
    EXPECT_EQ(current[0], st._s);
    EXPECT_EQ(current[1], st._t);
}

// _t is the share of _frameB: 0 shows _frameA alone, 1 shows _frameB alone.
struct Pose {
    int _frameA, _frameB;
    float _t;
};

// Counts colour bytes and not pixels, so a white pixel adds 3 and a pure red one adds 1. Callers
// compare the result with the size of the same byte vector.
size_t LitBytes(const std::vector<unsigned char>& pixels)
{
    size_t lit = 0;
    for (unsigned char c : pixels)
        lit += c != 0;
    return lit;
}

// What the game draws with a JIG model: the game's state, environment-mapped or not.
void JIGView(const JIGModel& m, int frameA, int frameB, bool sphereMap)
{
    FitView(m._keyFrames[frameA]._vertices, m._keyFrames[frameB]._vertices, m._numVertices);
    // This must follow FitView, which sets GL_FRONT.
    glCullFace(GL_BACK);
    if (sphereMap) {
        // With generation on, s and t come from the eye-space normal and the coordinates sent with
        // the corners are ignored, so these pictures test the normals and not the texture
        // coordinates.
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    }
}

void EndJIGView()
{
    // Switched off without asking whether JIGView switched it on, as disabling twice does no harm.
    // Left on, it would replace the skin coordinates of whatever is drawn next.
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    EndView();
}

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
        // Two models from the same files, because a buffer made at the first draw stays with its
        // model. inBuffer draws with buffers allowed and inClient only while they are forbidden,
        // so inClient never gets one.
        MD2Model inBuffer(files[0], files[1]);
        MD2Model inClient(files[0], files[1]);
        // The highest key frame in kPoses is 197, so the model needs at least 198.
        ASSERT_GE(inBuffer._numFrames, 198);
        ASSERT_NE(inBuffer._skin, nullptr);
        for (const Pose& pose : kPoses) {
            SCOPED_TRACE(testing::Message() << "frames " << pose._frameA << " " << pose._frameB << " t " << pose._t);
            const CVector3* a = inBuffer._keyFrames[pose._frameA]._vertices;
            const CVector3* b = inBuffer._keyFrames[pose._frameB]._vertices;
            FitView(a, b, inBuffer._numVertices);
            DrawCorners(inBuffer, pose._frameA, pose._frameB, pose._t);
            std::vector<unsigned char> want = GLWindow::ReadRGB();
            // Two empty pictures would also agree, so the reference must have more than one byte
            // in a hundred lit before the comparisons mean anything.
            EXPECT_GT(LitBytes(want), want.size() / 100) << "the model fills a part of the view";

            FitView(a, b, inBuffer._numVertices);
            inBuffer.RenderInterpolatedFrame(pose._frameA, pose._frameB, pose._t);
            EXPECT_NE(inBuffer._buffer, 0u);
            ExpectCleanState(inBuffer);
            // The vectors are compared inside EXPECT_TRUE, so a mismatch does not print two whole
            // pictures.
            EXPECT_TRUE(GLWindow::ReadRGB() == want) << "from the buffer object";

            FitView(a, b, inBuffer._numVertices);
            // _allowed is shared by all models. It is put back straight after the draw, before any
            // check, so that inBuffer still takes the buffer path in the next pose.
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
    // Made with new so that the test can choose the moment of destruction: it has to happen while
    // the raised generation still counts as current.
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
    // A generated name becomes a buffer object only when it is first bound, and until then
    // _isBuffer would deny it.
    for (GLuint n : others)
        BufferObjects::_bindBuffer(GL_ARRAY_BUFFER, n);
    BufferObjects::_bindBuffer(GL_ARRAY_BUFFER, 0);
    ASSERT_TRUE(model->Parse(bytes.data(), bytes.size(), "tiny.md2"));
    EXPECT_FALSE(BufferObjects::_isBuffer(first)) << "read again in the same context";
    model->RenderInterpolatedFrame(0, 1, 0.5f);
    GLuint second = model->_buffer;
    EXPECT_TRUE(BufferObjects::_isBuffer(second));

    // Only the counter moves and the real context stays, so the model believes its context was
    // replaced while the test can still ask OpenGL about the old buffer.
    ++GLContext::_generation;
    model->RenderInterpolatedFrame(0, 1, 0.5f);
    GLuint third = model->_buffer;
    // The second buffer is still alive, so OpenGL cannot hand out its name again and the two must
    // differ.
    EXPECT_NE(third, second);
    EXPECT_TRUE(BufferObjects::_isBuffer(second)) << "may belong to another owner now";
    delete model;
    EXPECT_FALSE(BufferObjects::_isBuffer(third));
    --GLContext::_generation;
    // The model gave this buffer up when the generation changed, so the test has to delete it.
    BufferObjects::_deleteBuffers(1, &second);
    BufferObjects::_deleteBuffers(4, others);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(JIGModelArrays, KeptAndBlendedFramesDrawTheSamePixelsAsSingleCorners)
{
    ASSERT_TRUE(BufferObjects::Available());
    // The title blends from frame 3 to frame 0; the ship, generators and bubbles keep frame 0.
    struct Case {
        const char* _base;
        bool _sphereMap;
    };
    const Case kCases[] = {{"data/jig/brelix", true}, {"data/jig/nave", true}, {"data/jig/shield", true},
                           {"data/jig/shieldgenerator", false}, {"data/jig/shieldgenerator", true}};
    const Pose kBlends[] = {{3, 0, 0.0f}, {3, 0, 0.42f}, {3, 0, 1.0f}, {1, 2, 0.7f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c._base);
        testing::internal::CaptureStdout();
        JIGModel inBuffer(c._base, 1.0f);
        JIGModel inClient(c._base, 1.0f);
        testing::internal::GetCapturedStdout();
        ASSERT_GE(inBuffer._numFrames, 1);
        ASSERT_NE(inBuffer._numNormals, 0);
        ASSERT_NE(inBuffer._skin, nullptr);

        JIGView(inBuffer, 0, 0, c._sphereMap);
        // Frame 0 blended with itself at 0 gives exactly the stored values, so a kept frame can be
        // held to the same bytes.
        DrawCorners(inBuffer, 0, 0, 0.0f);
        std::vector<unsigned char> want = GLWindow::ReadRGB();
        EXPECT_GT(LitBytes(want), want.size() / 100) << "the model fills a part of the view";
        GLfloat wantNormal[3];
        glGetFloatv(GL_CURRENT_NORMAL, wantNormal);

        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "kept in a buffer object" : "kept in client memory");
            JIGModel& model = pass == 0 ? inBuffer : inClient;
            BufferObjects::_allowed = pass == 0;
            // Twice: the first draw keeps the frame, the second finds it kept.
            for (int draw = 0; draw < 2; ++draw) {
                JIGView(model, 0, 0, c._sphereMap);
                model.DrawFrame(0);
                // Compares two truth values: a buffer must exist in pass 0 and must not exist in
                // pass 1.
                EXPECT_EQ(model._buffer != 0, pass == 0);
                ExpectNoArrays();
                GLfloat normal[3];
                glGetFloatv(GL_CURRENT_NORMAL, normal);
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(normal[k], wantNormal[k]);
                EXPECT_TRUE(GLWindow::ReadRGB() == want);
            }
            BufferObjects::_allowed = true;
        }
        EndJIGView();

        for (const Pose& pose : kBlends) {
            // Models differ in their number of key frames. One with a single frame skips all four
            // blends, and one with three draws only the blend from 1 to 2.
            if (pose._frameA >= inBuffer._numFrames || pose._frameB >= inBuffer._numFrames)
                continue;
            SCOPED_TRACE(testing::Message() << "frames " << pose._frameA << " " << pose._frameB << " t " << pose._t);
            JIGView(inBuffer, pose._frameA, pose._frameB, c._sphereMap);
            DrawCorners(inBuffer, pose._frameA, pose._frameB, pose._t);
            want = GLWindow::ReadRGB();
            glGetFloatv(GL_CURRENT_NORMAL, wantNormal);
            // The same view is set again, so the reference and the model's own drawing differ in
            // nothing but the way the corners are sent. By now inBuffer also holds frame 0 in its
            // buffer, which must not show through in the blend.
            JIGView(inBuffer, pose._frameA, pose._frameB, c._sphereMap);
            inBuffer.RenderInterpolatedFrame(pose._frameA, pose._frameB, pose._t);
            ExpectNoArrays();
            GLfloat normal[3];
            glGetFloatv(GL_CURRENT_NORMAL, normal);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(normal[k], wantNormal[k]);
            EXPECT_TRUE(GLWindow::ReadRGB() == want);
            EndJIGView();
        }
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}
