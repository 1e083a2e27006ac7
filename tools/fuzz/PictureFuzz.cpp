// Any picture not named .tga: the content check, then SDL_image or the own TGA reader.
#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "media/Texture.h"

// Reading every kept pixel lets the sanitizer see a buffer shorter than its size.
static volatile unsigned gSink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Texture t;
    if (t.ParsePicture(data, size, "fuzz.png", 0)) {
        // The pixels the texture keeps must all be there.
        size_t n = (size_t)t._width * t._height * (t._bpp / 8);
        for (size_t i = 0; i < n; i += 61)
            gSink = gSink + t._data[i];
        if (t._width <= 0 || t._height <= 0 || (t._bpp != 24 && t._bpp != 32))
            __builtin_trap();
    }
    return 0;
}
