#pragma once
#include <string>
#include <vector>

// 8-bit RGB PNG pictures through libpng, kept apart from where the pixels come from.
class PngWriter {
public:
    // rgb holds height rows of width * 3 bytes, the top row first. False when the size
    // is not positive or libpng refuses.
    static bool Encode(const unsigned char* rgb, int width, int height, std::vector<unsigned char>* png);
    // Writes the bytes into a new file path (one already there is left alone: false);
    // false, with errno left as the failed call set it, and nothing left behind.
    static bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);
};
