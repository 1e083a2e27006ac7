#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include "support/GLWindow.h"

// The harness itself: a real context whose clears can be read back.
TEST(GLContext, ClearColourReadsBack)
{
    GLWindow::ResetState();
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char rgb[3];
    GLWindow::ReadPixel(10, 10, rgb);
    EXPECT_EQ(255, rgb[0]);
    EXPECT_EQ(0, rgb[1]);
    EXPECT_EQ(0, rgb[2]);
}
