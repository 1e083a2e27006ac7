#pragma once
#include <string>

#include "datagen/Image.h"

// Writes pictures in the formats the game reads. Parent folders are created; on failure a
// message naming the file goes to standard error and the result is false.
class ImageWriter {
public:
    // Baseline JPEG of an RGB image (an RGBA image loses its alpha), top row first.
    static bool WriteJPEG(const std::string& path, const Image& image, int quality = 92);
    // PNG, 8 bits per channel, RGB or RGBA as the image has.
    static bool WritePNG(const std::string& path, const Image& image);
    // Uncompressed true-colour TGA (type 2), 24 or 32 bits, stored bottom row first
    // with the usual bottom-left origin, so it stands upright in texture space.
    static bool WriteTGA(const std::string& path, const Image& image);
};
