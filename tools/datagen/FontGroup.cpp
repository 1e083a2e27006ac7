// The texture font: white glyphs with a dark outline for codes 33 … 126, as a 32-bit TGA and
// its metrics text, under both names the game uses.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "datagen/Color.h"
#include "datagen/DataGroup.h"
#include "datagen/FileWriter.h"
#include "datagen/FontRaster.h"
#include "datagen/Image.h"
#include "datagen/ImageWriter.h"

namespace {

const int kCharHeight = 32;
// Outline width in pixels. It is reserved above and below the glyph when the size is chosen, and
// it must stay below kMargin so the rim fits beside the letter.
const int kOutline = 2;
// Transparent margin on each side of a glyph: the game prints with spacings of −5 and −11,
// which these margins take up, so letters keep their natural spacing.
const int kMargin = 7;
const int kAtlasWidth = 512;
const int kAtlasHeight = 256;
const int kFirst = 33, kLast = 126;

// The font's licence, which must travel with every copy of glyphs taken from it.
const char kFontLicence[] = R"(The texture font of this data set (font/TextureFont.tga, font/textureFont.tga and their
metrics) is rasterised from DejaVu Sans Bold of the DejaVu fonts
(https://dejavu-fonts.github.io/), under this licence:

Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved.
Bitstream Vera is a trademark of Bitstream, Inc.
DejaVu changes are in public domain.

Permission is hereby granted, free of charge, to any person obtaining a copy
of the fonts accompanying this license ("Fonts") and associated
documentation files (the "Font Software"), to reproduce and distribute the
Font Software, including without limitation the rights to use, copy, merge,
publish, distribute, and/or sell copies of the Font Software, and to permit
persons to whom the Font Software is furnished to do so, subject to the
following conditions:

The above copyright and trademark notices and this permission notice shall
be included in all copies of one or more of the Font Software typefaces.

The Font Software may be modified, altered, or added to, and in particular
the designs of glyphs or characters in the Fonts may be modified and
additional glyphs or characters may be added to the Fonts, only if the fonts
are renamed to names not containing either the words "Bitstream" or the word
"Vera".

This License becomes null and void to the extent applicable to Fonts or Font
Software that has been modified and is distributed under the "Bitstream
Vera" names.

The Font Software may be sold as part of a larger software package but no
copy of one or more of the Font Software typefaces may be sold by itself.

THE FONT SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS
OR IMPLIED, INCLUDING BUT NOT LIMITED TO ANY WARRANTIES OF MERCHANTABILITY,
FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT OF COPYRIGHT, PATENT,
TRADEMARK, OR OTHER RIGHT. IN NO EVENT SHALL BITSTREAM OR THE GNOME
FOUNDATION BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, INCLUDING
ANY GENERAL, SPECIAL, INDIRECT, INCIDENTAL, OR CONSEQUENTIAL DAMAGES,
WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF
THE USE OR INABILITY TO USE THE FONT SOFTWARE OR FROM OTHER DEALINGS IN THE
FONT SOFTWARE.

Except as contained in this notice, the names of Gnome, the Gnome
Foundation, and Bitstream Inc., shall not be used in advertising or
otherwise to promote the sale, use or other dealings in this Font Software
without prior written authorization from the Gnome Foundation or Bitstream
Inc., respectively. For further information, contact: fonts at gnome dot
org.
)";

// Picks a font size, then makes one pass over the codes that draws each glyph's cell into the
// atlas and adds its metrics row, so picture and text share the same pen position. The files are
// written only after the pass.
void GenerateFont(const std::string& dataDir)
{
    FontRaster raster;
    // Without the font, nothing is written. The 24 only serves to open the face, as the loop below
    // sets its own size at once.
    if (!raster.Open(FontRaster::DefaultFontPath(), 24))
        return;
    // The largest size whose glyphs and outline fit the cell height.
    int pixelSize = 30;
    // Tries 30 down to 9 and stops once ascender plus descender is at most 28, which leaves 4 of
    // the 32 rows for the outline. SetSize changes the raster itself, so the metrics and glyphs
    // read afterwards belong to the last size tried.
    for (; pixelSize > 8; --pixelSize) {
        raster.SetSize(pixelSize);
        if (raster.Ascender() + raster.Descender() + 2 * kOutline <= kCharHeight)
            break;
    }
    // Centres the line in the cell by putting half of the spare rows above it. Ascender 20 and
    // descender 4 leave 4 spare rows, so the baseline is 2 + 20 + 2 = 24.
    int baseline = kOutline + raster.Ascender() + (kCharHeight - 2 * kOutline - raster.Ascender() - raster.Descender()) / 2;

    Image atlas(kAtlasWidth, kAtlasHeight, 4);
    // The 94 and 32 repeat kLast - kFirst + 1 and kCharHeight as text, so they must be changed
    // together with those constants.
    std::string metrics = "chars = 94\nchar_height = 32\ncod\ty\tx\twdt\tpadding\n===\t=\t=\t===\t=======\n";
    int penX = 0, penY = 0;
    for (int code = kFirst; code <= kLast; ++code) {
        FontRaster::Glyph g;
        if (!raster.Render(static_cast<unsigned long>(code), &g)) {
            std::fprintf(stderr, "datagen: no glyph for code %d\n", code);
            continue;
        }
        // An advance of 15 gives a cell of 29 pixels, and the next cell starts 30 further on
        // because of the one-pixel gap.
        int cellWidth = g._advance + 2 * kMargin;
        // A cell that would cross the right edge starts a new row, 33 pixels down. Seven rows fit,
        // the last one covering 198 to 229.
        if (penX + cellWidth > kAtlasWidth) {
            penX = 0;
            penY += kCharHeight + 1;
        }
        // Coverage of the glyph in its cell, then the outline as a soft dilation of it.
        std::vector<float> fill(static_cast<size_t>(cellWidth) * kCharHeight, 0.0f);
        for (int y = 0; y < g._height; ++y)
            for (int x = 0; x < g._width; ++x) {
                // The glyph's top is measured upwards from the baseline, while rows count
                // downwards, hence the subtraction. Pixels that land outside the cell are dropped,
                // which keeps the index into fill in range.
                int cx = kMargin + g._left + x, cy = baseline - g._top + y;
                if (cx >= 0 && cy >= 0 && cx < cellWidth && cy < kCharHeight)
                    fill[cy * cellWidth + cx] = g._coverage[y * g._width + x];
            }
        for (int y = 0; y < kCharHeight; ++y)
            for (int x = 0; x < cellWidth; ++x) {
                float outline = 0.0f;
                for (int dy = -kOutline - 1; dy <= kOutline + 1; ++dy)
                    for (int dx = -kOutline - 1; dx <= kOutline + 1; ++dx) {
                        int sx = x + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= cellWidth || sy >= kCharHeight)
                            continue;
                        // Full strength up to 1.5 pixels away, 0.5 at 2 and nothing from 2.5 on,
                        // so the rim has a soft edge. The search window of 3 pixels each way
                        // therefore misses nothing.
                        float reach = Saturate(kOutline + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)));
                        outline = std::fmax(outline, fill[sy * cellWidth + sx] * reach);
                    }
                float f = fill[y * cellWidth + x];
                // The rim alone reaches at most 0.9, while a fully covered glyph pixel stays
                // opaque.
                float alpha = std::fmax(f, outline * 0.9f);
                // Fill white, fading to the dark rim; a slight top-to-bottom shade gives body.
                float shade = 1.0f - 0.12f * (static_cast<float>(y) / kCharHeight);
                // Alpha is never below f, so the ratio stays within 0 to 1. A half-covered pixel
                // beside a full one has alpha 0.9 and is 0.5 / 0.9 = 0.56 of the way to white. The
                // test avoids dividing by zero, and empty pixels still carry the rim colour.
                Color c = alpha > 0.0f ? Mix(Rgb(16, 16, 24), Color(shade, shade, shade), f / alpha) : Rgb(16, 16, 24);
                // Both mixed colours are opaque, so the real coverage has to be set afterwards.
                c._a = alpha;
                atlas.Set(penX + x, penY + y, c);
            }
        char row[64];
        // The row position comes before the column, matching the header's order. Five ints of up
        // to 11 characters with separators still fit the 64 bytes.
        std::snprintf(row, sizeof row, "%d\t%d\t%d\t%d\t%d\n", code, penY, penX + 1, cellWidth, 0);
        metrics += row;
        penX += cellWidth + 1;
    }
    // penY is the top of the last row, so this tests its lower edge. It only warns; the files are
    // written all the same.
    if (penY + kCharHeight > kAtlasHeight)
        std::fprintf(stderr, "datagen: font atlas overflows its %dx%d picture\n", kAtlasWidth, kAtlasHeight);
    // The menu asks for "textureFont", the screen and the levels for "TextureFont".
    const char* names[2] = {"data/font/TextureFont", "data/font/textureFont"};
    // Both names receive identical contents, so on a file system that ignores case the second pair
    // simply replaces the first.
    for (const char* name : names) {
        ImageWriter::WriteTGA(FileWriter::InDataDir(dataDir, std::string(name) + ".tga"), atlas);
        FileWriter::WriteText(FileWriter::InDataDir(dataDir, std::string(name) + ".dat"), metrics);
    }
    FileWriter::WriteText(FileWriter::InDataDir(dataDir, "data/font/DejaVu.license"), kFontLicence);
}

// Constructing this object registers GenerateFont. Nothing else here refers to it, so removing it
// silently drops the font from the output.
DataGroup fontGroup("font", 30, GenerateFont);

} // namespace
