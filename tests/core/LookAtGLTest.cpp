/*
 * Builds each view twice on the fixed-function modelview matrix, once with gluLookAt and once with
 * LookAt::Apply, reads both results back and compares them. The GL calls need a current context.
 */
#include <gtest/gtest.h>

#include <GL/glu.h>
#include <SDL_opengl.h>
#include <cstring>

#include "core/LookAt.h"
#include "support/GLWindow.h"

namespace {

struct View {
    const char* name;
    float eye[3], center[3], up[3];
    // Not zero in some views, so that a view matrix which replaced the current one instead of
    // multiplying onto it would fail.
    float before[3];  // a translation already on the matrix
};

const View kViews[] = {
    {"orbit", {0, 1.5f, 100}, {0, 0.5f, 0}, {0, 1, 0}, {0, 0, 0}},
    {"camera", {512.25f, 37.8f, -1033.6f}, {513.1f, 37.2f, -1034.05f}, {0, 1, 0}, {0, 0, 0}},
    {"down", {-20, 300, 40}, {-19.5f, 0, 41}, {0, 1, 0}, {3, -7, 11}},
    {"tilted up", {1, 2, 3}, {4, -5, 6}, {0.3f, 0.9f, -0.1f}, {0, 0, -40}},
    {"along up", {0, 0, 0}, {0, 5, 0}, {0, 1, 0}, {0, 0, 0}},
};

void Modelview(float m[16])
{
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
}

}  // namespace

// The game's own view matrix is GLU's to the bit, so that the pictures stay the same.
TEST(LookAtGLTest, MatchesGluLookAtBitForBit)
{
    for (const View& v : kViews) {
        SCOPED_TRACE(v.name);
        GLWindow::ResetState();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(v.before[0], v.before[1], v.before[2]);
        gluLookAt(v.eye[0], v.eye[1], v.eye[2], v.center[0], v.center[1], v.center[2], v.up[0], v.up[1], v.up[2]);
        float glu[16];
        Modelview(glu);

        // Back to the same start as for GLU; otherwise the second view would be multiplied onto
        // the first.
        glLoadIdentity();
        glTranslatef(v.before[0], v.before[1], v.before[2]);
        LookAt::Apply(v.eye[0], v.eye[1], v.eye[2], v.center[0], v.center[1], v.center[2], v.up[0], v.up[1],
                      v.up[2]);
        float own[16];
        Modelview(own);
        // Compared as bytes, since == would take 0.0 and -0.0 for equal.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(0, std::memcmp(&glu[i], &own[i], sizeof(float))) << i << ": " << glu[i] << " " << own[i];
    }
    glLoadIdentity();
}
