/*
 * Wraps one FreeType face and turns its glyphs into float coverage from 0 to 1. Open must succeed
 * before the metrics or RenderLine are used, and SetSize affects everything measured or rendered
 * after it. RenderLine builds on Render and the two line metrics.
 */
#include "datagen/FontRaster.h"

#include <algorithm>
#include <cstdio>

#include <ft2build.h>
#include FT_FREETYPE_H

FontRaster::FontRaster() : _library(nullptr), _face(nullptr) {}

FontRaster::~FontRaster()
{
    // The face goes first, because closing the library also destroys the faces it owns.
    if (_face)
        FT_Done_Face(static_cast<FT_Face>(_face));
    if (_library)
        FT_Done_FreeType(static_cast<FT_Library>(_library));
}

std::string FontRaster::DefaultFontPath()
{
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

bool FontRaster::Open(const std::string& path, int pixelSize)
{
    FT_Library lib;
    if (FT_Init_FreeType(&lib) != 0) {
        std::fprintf(stderr, "datagen: FreeType does not start\n");
        return false;
    }
    // Stored before the face is opened, so the destructor releases the library even when the font
    // fails to open.
    _library = lib;
    FT_Face face;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "datagen: cannot open font %s\n", path.c_str());
        return false;
    }
    _face = face;
    return SetSize(pixelSize);
}

bool FontRaster::SetSize(int pixelSize)
{
    // A width of 0 tells FreeType to use the same value as the height.
    return _face && FT_Set_Pixel_Sizes(static_cast<FT_Face>(_face), 0, pixelSize) == 0;
}

int FontRaster::Ascender() const
{
    FT_Face face = static_cast<FT_Face>(_face);
    // FreeType counts in 1/64 pixel; adding 63 rounds up so no row is cut off. 1409 (22.02 pixels)
    // becomes 23.
    return static_cast<int>((face->size->metrics.ascender + 63) >> 6);
}

int FontRaster::Descender() const
{
    FT_Face face = static_cast<FT_Face>(_face);
    // FreeType's descender is negative below the baseline, so it is negated to give a positive row
    // count: -300 becomes 5.
    return static_cast<int>((-face->size->metrics.descender + 63) >> 6);
}

bool FontRaster::Render(unsigned long code, Glyph* glyph) const
{
    FT_Face face = static_cast<FT_Face>(_face);
    if (!face || FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    glyph->_width = static_cast<int>(slot->bitmap.width);
    glyph->_height = static_cast<int>(slot->bitmap.rows);
    glyph->_left = slot->bitmap_left;
    glyph->_top = slot->bitmap_top;
    // Adding 32 rounds to the nearest pixel, so 991 (15.48) becomes 15.
    glyph->_advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph->_coverage.assign(static_cast<size_t>(glyph->_width) * glyph->_height, 0.0f);
    // The next load reuses the slot, so the pixels are copied out. Rows are stepped by pitch,
    // which can be larger than the width.
    for (int y = 0; y < glyph->_height; ++y)
        for (int x = 0; x < glyph->_width; ++x)
            glyph->_coverage[y * glyph->_width + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x] / 255.0f;
    return true;
}

std::vector<float> FontRaster::RenderLine(const std::string& text, int pad, int* width, int* height) const
{
    // Only the advances are summed, so pad must also take up ink that reaches past them. Pad 2
    // with advances 10 and 12 gives a width of 26.
    int w = 2 * pad, h = Ascender() + Descender() + 2 * pad;
    std::vector<Glyph> glyphs(text.size());
    for (size_t k = 0; k < text.size(); ++k) {
        // Each byte is taken as one character code; the unsigned cast keeps bytes above 127 from
        // turning into huge codes.
        Render(static_cast<unsigned char>(text[k]), &glyphs[k]);
        w += glyphs[k]._advance;
    }
    std::vector<float> out(static_cast<size_t>(w) * h, 0.0f);
    int pen = pad, baseline = pad + Ascender();
    for (const Glyph& g : glyphs) {
        for (int y = 0; y < g._height; ++y)
            for (int x = 0; x < g._width; ++x) {
                int ox = pen + g._left + x, oy = baseline - g._top + y;
                if (ox < 0 || oy < 0 || ox >= w || oy >= h)
                    continue;
                float& o = out[static_cast<size_t>(oy) * w + ox];
                // Where neighbouring glyphs overlap, the stronger coverage wins, so the sum cannot
                // exceed 1.
                o = std::max(o, g._coverage[y * g._width + x]);
            }
        pen += g._advance;
    }
    *width = w;
    *height = h;
    return out;
}
