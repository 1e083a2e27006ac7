#pragma once
#include <vector>

#include "datagen/Color.h"

// A picture being painted: rows top first, 3 (RGB) or 4 (RGBA) bytes per pixel.
class Image {
public:
    int _width;
    int _height;
    int _channels;
    std::vector<unsigned char> _pixels;

    Image();
    Image(int width, int height, int channels);

    unsigned char* Pixel(int x, int y) { return &_pixels[(static_cast<size_t>(y) * _width + x) * _channels]; }
    const unsigned char* Pixel(int x, int y) const
    {
        return &_pixels[(static_cast<size_t>(y) * _width + x) * _channels];
    }

    // Colour components 0 … 1, clamped and rounded to bytes; alpha is ignored for RGB images.
    void Set(int x, int y, const Color& c);
    Color Get(int x, int y) const;
    // Bilinear read with wrap-around, coordinates in pixels.
    Color SampleWrapped(float x, float y) const;
};
