#pragma once
#include <cstddef>

// Reads a picture's header and structure before any decoder sees it, so that the decoders
// only get files of a known format, a sane size and a complete layout. Pure bytes, no GL.
class PictureCheck {
public:
    enum Format { kUnknown = 0, kTGA, kPNG, kJPEG };

    // No side above this whatever the GL limit, and no picture whose decoded pixels
    // (at four bytes each) need more than the budget.
    static const int kMaxSide = 4096;
    static const size_t kDecodedBudget = (size_t)32 << 20;
    // Larger files are not read at all: a PNG of raw rows of 16-bit RGBA stays below this.
    static const size_t kMaxFileBytes = 2 * kDecodedBudget + ((size_t)1 << 20);
    // Progressive JPEGs need a handful of scans; each one costs the decoder a pass.
    static const int kMaxJPEGScans = 64;

    int _format;
    int _width;
    int _height;

    PictureCheck();

    // True when the bytes are a TGA, PNG or JPEG the decoders may read; otherwise prints one
    // message naming the file. maxSide is the GL texture limit (kMaxSide when larger or unknown).
    bool Check(const unsigned char* bytes, size_t size, const char* name, int maxSide);
    // The size rules alone, for readers that found the size themselves.
    static bool SizeAllowed(int width, int height, int maxSide, const char* name);

private:
    bool CheckPNG(const unsigned char* bytes, size_t size, const char* name);
    bool CheckJPEG(const unsigned char* bytes, size_t size, const char* name);
    bool CheckTGA(const unsigned char* bytes, size_t size, const char* name);
};
