#pragma once
#include <SDL_opengl.h>
#include <vector>

#include "media/Texture.h"

// Text drawn with glyphs cut out of one texture, on a virtual 800 x 600 screen
// (origin top left, y down). One display list per glyph where the GL has them; elsewhere the
// glyphs' quads are sent each time.
class CFont {
public:
    static constexpr int kMaxChars = 224;
    // No texture the game accepts is larger, so no glyph coordinate or size may be either.
    static constexpr int kMaxCoordinate = 4096;

    // One glyph row of the metrics file.
    struct GlyphRow {
        int cod;
        int y;
        int x;
        int wdt;
        int padding;
    };
    // The metrics file, read without OpenGL.
    struct Metrics {
        int numChars;
        int charHeight;
        GlyphRow rows[kMaxChars + 1];  // rows[i] describes code 32 + i; rows[0] unused
    };

    int _index;             // slot in _gFont, -1 while not registered
    int _numChars;
    int _charHeight;
    int _charWidth[kMaxChars + 1];
    int _spacing;
    float _scaleX;
    float _scaleY;
    GLuint _listBase;
    char _textureFile[512];
    char _metricsFile[512];
    int _screenWidth;
    int _screenHeight;
    bool _hasAlpha;
    Texture* _texture;
    int _listContext;       // GLContext generation of _listBase
    // Each glyph's texture rectangle, width and advance, as its list draws it ([0]: the
    // space before code 32 advances only).
    struct GlyphQuad {
        float _left, _right, _bottom, _top;
        float _width;
        float _advance;
    };
    std::vector<GlyphQuad> _glyphQuads;

    // Every loaded font, for ReloadAll; not owning.
    static std::vector<CFont*> _gFont;

    CFont(const char* name, int spacing);
    ~CFont();

    bool Load(const char* name, int spacing);
    void PrintText(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void PrintJustifiedText(int hAlign, int vAlign, int x, int y, const char* format, ...)
        __attribute__((format(printf, 6, 7)));
    static void ReloadAll();

    // Metrics and layout without OpenGL.
    // Parses a metrics file's text; prints why (naming the file) and returns false when refused.
    static bool ParseMetrics(const char* text, const char* fileName, Metrics* metrics);
    // Whether every glyph of the metrics lies inside a picture of width x height; prints
    // which one does not (naming the file) and returns false otherwise.
    static bool FitsTexture(const Metrics& metrics, int width, int height, const char* fileName);
    // Fills _numChars, _charHeight and the advance table from parsed metrics.
    void SetAdvances(const Metrics& metrics);
    // True for a byte that has a glyph in this font (32 ... 32 + _numChars).
    bool HasGlyph(unsigned char c) const;
    // Unscaled width of a text: advances plus spacing between characters; bytes without a glyph count nothing.
    int TextWidth(const char* text) const;
    // Top-left corner of an aligned text.
    void JustifiedOrigin(int hAlign, int vAlign, int x, int y, const char* text, int* outX,
                         int* outY) const;

private:
    void DrawText(int x, int y, const char* text);
    void DeleteLists();
    void DrawGlyphQuads(const unsigned char* glyphs, int count) const;
    CFont(const CFont&);
    CFont& operator=(const CFont&);
};
