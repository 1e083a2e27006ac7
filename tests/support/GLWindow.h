#pragma once
#include <vector>

class Screen;

// The OpenGL tests' window: opened once by their main, reused by every test.
class GLWindow {
public:
    static const int kWidth = 256;
    static const int kHeight = 256;

    static bool Open(int width, int height);
    // Clears colour and depth, identity matrices, viewport over the whole window.
    static void ResetState();
    // The game's screen as the window: its size, not full screen.
    static void Fit(Screen& screen);
    // RGB bytes of one pixel, y counted from the bottom as OpenGL does.
    static void ReadPixel(int x, int y, unsigned char rgb[3]);

    struct Pixel {
        int r, g, b;
    };
    // What the last swap showed at a point of the 800 x 600 virtual screen, y down.
    static Pixel ShownAt(float vx, float vy);
    static std::vector<unsigned char> ReadRGB();
};
