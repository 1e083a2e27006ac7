/*
 * Opens the tests' SDL window and gives them a known GL state and ways to read pixels back. Open
 * comes first, since the other GL calls need its context. ReadPixel and ReadRGB use whichever read
 * buffer is selected, while ShownAt switches to the front one for its own read.
 */
#include "support/GLWindow.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include "core/Screen.h"

bool GLWindow::Open(int width, int height)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    // SDL applies these attributes when the video mode is set, so they must come before it.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    return SDL_SetVideoMode(width, height, 32, SDL_OPENGL) != nullptr;
}

void GLWindow::ResetState()
{
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLWindow::ReadPixel(int x, int y, unsigned char rgb[3])
{
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}

std::vector<unsigned char> GLWindow::ReadRGB()
{
    std::vector<unsigned char> pixels(kWidth * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

GLWindow::Pixel GLWindow::ShownAt(float vx, float vy)
{
    unsigned char rgb[3];
    glReadBuffer(GL_FRONT);
    int x = (int)(vx * kWidth / 800.0f);
    // Flips y and scales it: the virtual point (400, 300) reads pixel (128, 127), and vy = 0 the
    // top row, 255.
    int y = kHeight - 1 - (int)(vy * kHeight / 600.0f);
    ReadPixel(x, y, rgb);
    // Later ReadPixel and ReadRGB calls read the back buffer again.
    glReadBuffer(GL_BACK);
    return Pixel{rgb[0], rgb[1], rgb[2]};
}

void GLWindow::Fit(Screen& screen)
{
    screen._width = kWidth;
    screen._height = kHeight;
    screen._fullScreen = 0;
}
