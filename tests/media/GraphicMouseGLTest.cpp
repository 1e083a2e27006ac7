/*
 * Draws the pointer into a GL window and reads pixels back to learn where its square lies. A fake
 * mouse function gives a fixed position, SmoothUpdate is called until the pointer has arrived, and
 * Render then draws with the texturing and colour the test has set. The pointer lives in an inner
 * scope, so it is destroyed before the seams and the picture file are removed.
 */
#include <gtest/gtest.h>

#include <SDL_opengl.h>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "core/InputState.h"
#include "core/Screen.h"
#include "media/GraphicMouse.h"
#include "media/Texture.h"
#include "support/FakeSeams.h"
#include "support/GLWindow.h"
#include "support/MediaFixtures.h"

namespace {

Uint8 MouseAt100x60(int* x, int* y)
{
    *x = 100;
    *y = 60;
    return 0;
}

bool Lit(int x, int yFromTop)
{
    // GL counts rows from the bottom, hence the flip: row 0 from the top is kHeight - 1.
    unsigned char rgb[3];
    GLWindow::ReadPixel(x, GLWindow::kHeight - 1 - yFromTop, rgb);
    return rgb[0] > 200;
}

}  // namespace

TEST(GraphicMouseGL, DrawsA32PixelSquareCentredOnThePointer)
{
    GLWindow::ResetState();
    std::string dir = MediaFixtures::MakeTempFolder();
    ASSERT_FALSE(dir.empty());
    std::string ball = dir + "/ball.tga";
    ASSERT_TRUE(MediaFixtures::WriteFile(ball, MediaFixtures::MakeTGA(2, 2, 24, MediaFixtures::Bytes(12, 255))));
    Screen screen;
    GLWindow::Fit(screen);
    FakeSeams seams;
    seams._mouse = MouseAt100x60;
    seams.Install();
    {
        GraphicMouse mouse(ball.c_str(), &screen);
        ASSERT_NE(0u, mouse._texture->_texID);
        for (int i = 0; i < 40; i++)
            mouse.SmoothUpdate();
        ASSERT_EQ(100, mouse._x);
        ASSERT_EQ(60, mouse._y);
        glEnable(GL_TEXTURE_2D);
        glColor3f(1, 1, 1);
        mouse.Render();
        glDisable(GL_TEXTURE_2D);

        // The square spans x 84 to 116 and y 44 to 76. Two probes sit just inside opposite
        // corners, the other four 2 pixels beyond each side.
        EXPECT_TRUE(Lit(85, 45));
        EXPECT_TRUE(Lit(114, 74));
        EXPECT_FALSE(Lit(82, 60));
        EXPECT_FALSE(Lit(118, 60));
        EXPECT_FALSE(Lit(100, 42));
        EXPECT_FALSE(Lit(100, 78));
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(GL_MODELVIEW, mode);
        GLint depth = 0;
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
        EXPECT_EQ(1, depth);
    }
    seams.Remove();
    glBindTexture(GL_TEXTURE_2D, 0);
    std::remove(ball.c_str());
    rmdir(dir.c_str());
}
