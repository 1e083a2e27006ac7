#pragma once
#include <cstddef>
#include <vector>

// Mipmaps built by the game, for a GL without GLU's image functions: the picture scaled down
// to powers of two (WebGL 1 mipmaps no other sizes), then halved level by level with a box
// filter down to 1 x 1. Pixels are bytes, `channels` to a pixel, rows packed.
class MipmapChain {
public:
    struct Level {
        int _width;
        int _height;
        std::vector<unsigned char> _pixels;
    };
    std::vector<Level> _levels;

    // The largest power of two not above `side` (1 for 0 or less), at most `limit`.
    static int PowerOfTwoBelow(int side, int limit);
    // Box-filters a picture to any smaller (or equal) size: each output pixel the rounded
    // mean of the input pixels whose centres fall in its area.
    static void Scale(const unsigned char* in, int width, int height, int channels, unsigned char* out,
                      int outWidth, int outHeight);

    // Builds every level from the picture; level 0 is at most maxSide a side.
    void Build(const unsigned char* pixels, int width, int height, int channels, int maxSide);
};
