/*
 * Keeps colours as bytes and hands them out as floats: Set clamps and rounds on the way in, Get
 * divides by 255, and SampleWrapped blends four Get reads.
 */
#include "datagen/Image.h"

#include <cmath>

Image::Image() : _width(0), _height(0), _channels(3) {}

Image::Image(int width, int height, int channels)
    : _width(width), _height(height), _channels(channels),
      _pixels(static_cast<size_t>(width) * height * channels, 0)
{
}

static unsigned char ToByte(float v)
{
    // Written as a negated test so that NaN also gives 0 and never reaches the cast.
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    return static_cast<unsigned char>(v * 255.0f + 0.5f);
}

void Image::Set(int x, int y, const Color& c)
{
    unsigned char* p = Pixel(x, y);
    p[0] = ToByte(c._r);
    p[1] = ToByte(c._g);
    p[2] = ToByte(c._b);
    if (_channels == 4)
        p[3] = ToByte(c._a);
}

Color Image::Get(int x, int y) const
{
    const unsigned char* p = Pixel(x, y);
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, _channels == 4 ? p[3] / 255.0f : 1.0f);
}

Color Image::SampleWrapped(float x, float y) const
{
    float fx = std::floor(x), fy = std::floor(y);
    float tx = x - fx, ty = y - fy;
    int x0 = static_cast<int>(fx) % _width, y0 = static_cast<int>(fy) % _height;
    // The remainder keeps the sign of the dividend: -1 in a picture 256 wide stays -1, and becomes
    // column 255 here.
    if (x0 < 0) x0 += _width;
    if (y0 < 0) y0 += _height;
    int x1 = (x0 + 1) % _width, y1 = (y0 + 1) % _height;
    Color top = Mix(Get(x0, y0), Get(x1, y0), tx);
    Color bottom = Mix(Get(x0, y1), Get(x1, y1), tx);
    return Mix(top, bottom, ty);
}
