#include "media/MipmapChain.h"

namespace {

// The first input pixel (of `side`) whose centre lies at or after output pixel k's start (of `outSide`).
int FirstCovered(int k, int side, int outSide)
{
    long long num = 2LL * k * side - outSide;
    if (num <= 0)
        return 0;
    return (int)((num + 2LL * outSide - 1) / (2LL * outSide));
}

}  // namespace

int MipmapChain::PowerOfTwoBelow(int side, int limit)
{
    int p = 1;
    while (p * 2 <= side && p * 2 <= limit)
        p *= 2;
    return p;
}

void MipmapChain::Scale(const unsigned char* in, int width, int height, int channels, unsigned char* out,
                        int outWidth, int outHeight)
{
    for (int y = 0; y < outHeight; ++y) {
        // Input rows whose centres lie in output row y: [y0, y1).
        int y0 = FirstCovered(y, height, outHeight);
        int y1 = FirstCovered(y + 1, height, outHeight);
        if (y1 <= y0)
            y1 = y0 + 1;
        for (int x = 0; x < outWidth; ++x) {
            int x0 = FirstCovered(x, width, outWidth);
            int x1 = FirstCovered(x + 1, width, outWidth);
            if (x1 <= x0)
                x1 = x0 + 1;
            long long count = (long long)(y1 - y0) * (x1 - x0);
            for (int c = 0; c < channels; ++c) {
                long long sum = 0;
                for (int j = y0; j < y1; ++j)
                    for (int i = x0; i < x1; ++i)
                        sum += in[((size_t)j * width + i) * channels + c];
                out[((size_t)y * outWidth + x) * channels + c] = (unsigned char)((sum + count / 2) / count);
            }
        }
    }
}

void MipmapChain::Build(const unsigned char* pixels, int width, int height, int channels, int maxSide)
{
    _levels.clear();
    if (pixels == nullptr || width < 1 || height < 1 || channels < 1)
        return;
    Level first;
    first._width = PowerOfTwoBelow(width, maxSide);
    first._height = PowerOfTwoBelow(height, maxSide);
    first._pixels.resize((size_t)first._width * first._height * channels);
    Scale(pixels, width, height, channels, first._pixels.data(), first._width, first._height);
    _levels.push_back(first);
    while (_levels.back()._width > 1 || _levels.back()._height > 1) {
        const Level& above = _levels.back();
        Level next;
        next._width = above._width > 1 ? above._width / 2 : 1;
        next._height = above._height > 1 ? above._height / 2 : 1;
        next._pixels.resize((size_t)next._width * next._height * channels);
        Scale(above._pixels.data(), above._width, above._height, channels, next._pixels.data(), next._width,
              next._height);
        _levels.push_back(next);
    }
}
