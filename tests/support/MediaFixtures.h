#pragma once
#include <string>
#include <vector>

// Small picture, font and sound files built by the tests themselves.
namespace MediaFixtures {

typedef std::vector<unsigned char> Bytes;

// An 18-byte TGA header followed by an image ID of idLength bytes and the given pixel bytes.
Bytes MakeTGA(int width, int height, int depth, const Bytes& pixels, int idLength = 0,
              int imageType = 2, int colourMapType = 0);

// A PNG of 8-bit channels, colourType 2 (RGB) or 6 (RGBA), rows top first, stored uncompressed.
Bytes MakePNG(int width, int height, int colourType, const Bytes& pixels);

// A mono 16-bit WAV of the given number of silent samples.
Bytes MakeWAV(int samples, int rate = 22050);

// A fresh folder under the system's temporary folder, removed by the caller when wanted.
std::string MakeTempFolder();
bool WriteFile(const std::string& path, const Bytes& bytes);
bool WriteText(const std::string& path, const std::string& text);

}  // namespace MediaFixtures

namespace MediaFixtures {

// Metrics text of a font: rows for codes 33 ... 32 + count, glyph i (from 1) at
// y = row, x = 1 + (i - 1) * width, of the given width and padding; the letter a
// (row 65) gets aWidth and aPadding when the font reaches it.
std::string FontMetrics(int count, int height, int width, int padding, int aWidth = -1,
                        int aPadding = -1);

}  // namespace MediaFixtures
