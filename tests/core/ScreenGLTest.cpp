#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/Screen.h"
#include "support/GLWindow.h"

namespace {

std::vector<unsigned char> ReadBytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bottom half red, top half blue, so that row order and byte order both show.
void DrawHalves()
{
    GLWindow::ResetState();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, GLWindow::kWidth, GLWindow::kHeight / 2);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, GLWindow::kHeight / 2, GLWindow::kWidth, GLWindow::kHeight / 2);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
}


} // namespace

TEST(ScreenGL, TGAScreenshotIsBGRFromTheBottomUp)
{
    DrawHalves();
    Screen screen;
    screen._width = GLWindow::kWidth;
    screen._height = GLWindow::kHeight;
    std::remove("screenshot.tga");
    screen.TakeScreenShotTGA();
    std::vector<unsigned char> file = ReadBytes("screenshot.tga");
    std::remove("screenshot.tga");
    ASSERT_EQ(18u + 256u * 256u * 3u, file.size());
    EXPECT_EQ(2, file[2]);
    EXPECT_EQ(0x00, file[12]);
    EXPECT_EQ(0x01, file[13]);
    EXPECT_EQ(24, file[16]);
    // First pixel: bottom-left, red, written blue-green-red.
    EXPECT_EQ(0, file[18]);
    EXPECT_EQ(0, file[19]);
    EXPECT_EQ(255, file[20]);
    // Last pixel: top-right, blue.
    size_t last = file.size() - 3;
    EXPECT_EQ(255, file[last]);
    EXPECT_EQ(0, file[last + 2]);
}

TEST(ScreenGL, BMPScreenshotIsWritten)
{
    DrawHalves();
    Screen screen;
    screen._width = GLWindow::kWidth;
    screen._height = GLWindow::kHeight;
    std::remove("screenshot.bmp");
    screen.TakeScreenShotBMP();
    SDL_Surface* shot = SDL_LoadBMP("screenshot.bmp");
    std::remove("screenshot.bmp");
    ASSERT_NE(nullptr, shot);
    const int width = GLWindow::kWidth, height = GLWindow::kHeight;
    EXPECT_EQ(width, shot->w);
    EXPECT_EQ(height, shot->h);
    SDL_FreeSurface(shot);
}

TEST(ScreenGL, RendererInfoNamesTheDriverAndTheTextureLimit)
{
    Screen screen;
    testing::internal::CaptureStdout();
    screen.PrintRendererInfo();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(0u, out.find("Driver Info: "));
    EXPECT_NE(std::string::npos, out.find("OpenGL Info: '"));
    EXPECT_NE(std::string::npos, out.find("MaxTextureSize: "));
}
