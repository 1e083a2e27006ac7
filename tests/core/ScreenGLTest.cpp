#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>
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


// The writers use fixed names in the working folder; tests running side by side each
// take a folder of their own.
struct PrivateFolder {
    char path[64] = "/tmp/brelix-shot-XXXXXX";
    char saved[4096] = {};
    PrivateFolder()
    {
        if (getcwd(saved, sizeof saved) && mkdtemp(path) && chdir(path) == 0)
            return;
        ADD_FAILURE() << "no private folder";
    }
    ~PrivateFolder()
    {
        std::remove("screenshot.tga");
        std::remove("screenshot.bmp");
        if (chdir(saved) == 0)
            rmdir(path);
    }
};

} // namespace

TEST(ScreenGL, TGAScreenshotIsBGRFromTheBottomUp)
{
    PrivateFolder folder;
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

TEST(ScreenGL, TGAHeaderOfA641PixelWideShot)
{
    PrivateFolder folder;
    DrawHalves();
    Screen screen;
    screen._width = 641;
    screen._height = GLWindow::kHeight;
    std::remove("screenshot.tga");
    screen.TakeScreenShotTGA();
    std::vector<unsigned char> file = ReadBytes("screenshot.tga");
    std::remove("screenshot.tga");
    ASSERT_EQ(18u + 641u * 256u * 3u, file.size());
    EXPECT_EQ(0x81, file[12]);
    EXPECT_EQ(0x02, file[13]);
    EXPECT_EQ(0x00, file[14]);
    EXPECT_EQ(0x01, file[15]);
}

namespace {

Uint32 PixelAt(SDL_Surface* surface, int x, int y)
{
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 3;
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

} // namespace

// 641 pixels of 3 bytes make rows SDL pads to 4 bytes: every row must still start
// at its own first pixel.
TEST(ScreenGL, BMPScreenshotRowsStayAligned)
{
    PrivateFolder folder;
    DrawHalves();
    Screen screen;
    screen._width = 641;
    screen._height = GLWindow::kHeight;
    std::remove("screenshot.bmp");
    screen.TakeScreenShotBMP();
    SDL_Surface* shot = SDL_LoadBMP("screenshot.bmp");
    std::remove("screenshot.bmp");
    ASSERT_NE(nullptr, shot);
    EXPECT_EQ(641, shot->w);
    const int height = GLWindow::kHeight;
    EXPECT_EQ(height, shot->h);
    ASSERT_EQ(3, shot->format->BytesPerPixel);
    // Surface row 0 is the window's bottom row (red); rows 10 and 11 too; row 200 is blue.
    Uint32 bottom = PixelAt(shot, 0, 0);
    EXPECT_EQ(bottom, PixelAt(shot, 0, 10));
    EXPECT_EQ(bottom, PixelAt(shot, 0, 11));
    EXPECT_EQ(bottom, PixelAt(shot, 100, 11));
    EXPECT_NE(bottom, PixelAt(shot, 0, 200));
    EXPECT_EQ(PixelAt(shot, 0, 200), PixelAt(shot, 50, 201));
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
