#pragma once
#include <string>
#include <vector>

// Glyph coverage from a TrueType font through FreeType, for the font atlas and for lettering
// painted into pictures. One object per thread.
class FontRaster {
public:
    struct Glyph {
        int _width, _height;   // bitmap size
        int _left, _top;       // bitmap offset from the pen: right of it, above the baseline
        int _advance;          // pen advance in pixels
        std::vector<float> _coverage; // 0 … 1, rows top first
    };

    FontRaster();
    ~FontRaster();

    // Opens the font at the given pixel size (em height); false and a message on failure.
    bool Open(const std::string& path, int pixelSize);
    bool SetSize(int pixelSize);
    int Ascender() const;  // pixels above the baseline, rounded up
    int Descender() const; // pixels below the baseline, rounded up, positive
    bool Render(unsigned long code, Glyph* glyph) const;

    // A whole line of text as coverage, with its baseline at row Ascender() + pad.
    std::vector<float> RenderLine(const std::string& text, int pad, int* width, int* height) const;

    // The bold sans serif every picture uses.
    static std::string DefaultFontPath();

private:
    void* _library;
    void* _face;

    FontRaster(const FontRaster&);
    FontRaster& operator=(const FontRaster&);
};
