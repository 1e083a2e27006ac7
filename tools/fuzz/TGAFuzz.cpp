// The own reader of uncompressed true-colour TGA files.
#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "media/Texture.h"

// Reading every kept pixel lets the sanitizer see a buffer shorter than its size.
static volatile unsigned gSink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Texture t;
    if (t.ParseTGA(data, size, "fuzz.tga", 0)) {
        size_t n = (size_t)t._width * t._height * (t._bpp / 8);
        for (size_t i = 0; i < n; i++)
            gSink = gSink + t._data[i];
    }
    return 0;
}
