/*
 * Draws particles into a real GL window and reads back pixels, depth and matrices, since what
 * matters here is the GL state ParticleFX leaves behind. One test covers the depth buffer during
 * and after Render, the other the two billboard calls, which differ in who pushes the matrix.
 */
#include <gtest/gtest.h>

#include <SDL_opengl.h>
#include <vector>

#include "core/GlobalTime.h"
#include "support/GLWindow.h"
#include "support/ManualClock.h"
#include "world/ParticleFX.h"

TEST(ParticleFXGL, RenderLeavesDepthWritesOnWithoutWritingDepthItself)
{
    GLWindow::ResetState();
    ManualClock ticks;
    GlobalTime clock;
    ParticleFX fx;
    fx.Init(200, CVector3(0, 0, 0), CVector3(0, 0.05f, 0), CVector3(0.05f, 0.02f, 0.05f),
            CVector3(0, -0.0005f, 0), &clock, nullptr);
    ASSERT_EQ(200, fx._numParticles);
    for (int n = 0; n < fx._numParticles; ++n) {
        // A 5 x 5 square with its lower corner here is centered on the origin. Full life keeps
        // every particle alive for the draw.
        fx._particles[n]._position = CVector3(-2.5f, -2.5f, 0);
        fx._particles[n]._life = 1.0f;
    }
    glMatrixMode(GL_PROJECTION);
    glOrtho(-10, 10, -10, 10, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);

    fx.Render();
    // Starts as the wrong answer, so a query that wrote nothing would fail. A mask left off would
    // also stop later depth clears.
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(GL_TRUE, mask);
    // Some of the 5 x 5 square (whatever the ball picture looks like) was drawn.
    std::vector<unsigned char> pixels = GLWindow::ReadRGB();
    int lit = 0;
    for (int y = 100; y < 156; ++y)
        for (int x = 100; x < 156; ++x)
            lit += pixels[(y * GLWindow::kWidth + x) * 3] > 0;
    EXPECT_GT(lit, 0);
    float depth = 0.0f;
    glReadPixels(128, 128, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    // A particle at z = 0 between planes at -10 and 10 would have written 0.5.
    EXPECT_FLOAT_EQ(1.0f, depth);  // the particles themselves left the depth buffer alone

    // GL state outlives the test, so it is put back to GL's defaults.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBlendFunc(GL_ONE, GL_ZERO);
    glColor4f(1, 1, 1, 1);
}

TEST(ParticleFXGL, BillboardsKeepTheTranslationAndReplaceTheRotation)
{
    GLWindow::ResetState();
    ParticleFX fx;
    glTranslatef(1, 2, 3);
    glRotatef(30, 1, 1, 0);
    float before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    GLint depth = 0, depthAfter = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);

    // The spherical call overwrites the current matrix without saving it, so the caller pushes
    // first.
    glPushMatrix();
    fx.BeginBillboardCheatSpherical();
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    for (int n = 0; n < 16; ++n)
        EXPECT_NEAR(identity[n], m[n], 1e-6f) << n;
    glPopMatrix();

    // This one pushes the matrix itself, as the depth check shows, and the caller still has to pop
    // it.
    fx.BeginBillboardCheatCylindrical();
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depth + 1, depthAfter);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Only the first and third columns are reset; the second, the object's own up axis, keeps its
    // rotation, so the billboard stays upright along it.
    const float columns[16] = {1, 0, 0, before[3], before[4], before[5], before[6], before[7],
                               0, 0, 1, before[11], 1, 2, 3, before[15]};
    for (int n = 0; n < 16; ++n)
        EXPECT_NEAR(columns[n], m[n], 1e-6f) << n;
    glPopMatrix();
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int n = 0; n < 16; ++n)
        EXPECT_FLOAT_EQ(before[n], m[n]);
    glLoadIdentity();
}
