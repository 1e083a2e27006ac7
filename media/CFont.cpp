#include "media/CFont.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/GLContext.h"
#include "core/LegacyGL.h"
#include "core/RegularFile.h"

std::vector<CFont*> CFont::_gFont;

CFont::CFont(const char* name, int spacing)
    : _index(-1), _numChars(0), _charHeight(0), _spacing(0), _scaleX(1.0f), _scaleY(1.0f),
      _listBase(0), _screenWidth(800), _screenHeight(600), _hasAlpha(false), _texture(nullptr),
      _listContext(0)
{
    std::memset(_charWidth, 0, sizeof(_charWidth));
    _textureFile[0] = '\0';
    _metricsFile[0] = '\0';
    Load(name, spacing);
}

CFont::~CFont()
{
    delete _texture;
    _texture = nullptr;
    DeleteLists();
    if (_index >= 0 && _index < (int)_gFont.size() && _gFont[_index] == this) {
        _gFont[_index] = nullptr;
        while (!_gFont.empty() && _gFont.back() == nullptr)
            _gFont.pop_back();
    }
}

void CFont::DeleteLists()
{
    if (_listBase != 0 && GLContext::Current(_listContext) && LegacyGL::IsList(_listBase))
        LegacyGL::DeleteLists(_listBase, _numChars + 1);
    _listBase = 0;
    _glyphQuads.clear();
}


// A row per glyph of a few numbers each: far below this.
static const long long kMaxMetricsBytes = 64 << 10;

bool CFont::Load(const char* name, int spacing)
{
    if (name == nullptr)
        name = "";
    if (_texture == nullptr)
        _texture = new Texture();
    _screenWidth = 800;
    _screenHeight = 600;

    if (name[0] != '\0') {
        int tn = std::snprintf(_textureFile, sizeof(_textureFile), "%s.tga", name);
        int mn = std::snprintf(_metricsFile, sizeof(_metricsFile), "%s.dat", name);
        if (tn < 0 || tn >= (int)sizeof(_textureFile) || mn < 0 || mn >= (int)sizeof(_metricsFile)) {
            // A cut name would open some other file.
            std::printf("Can't open %s\n", name);
            _textureFile[0] = '\0';
            _metricsFile[0] = '\0';
            return false;
        }
        if (!_texture->Load(_textureFile, GL_LINEAR, GL_LINEAR, 0)) {
            std::printf("Can't open %s\n", _textureFile);
            return false;
        }
        _spacing = spacing;
        _scaleX = 1.0f;
        _scaleY = 1.0f;
        _hasAlpha = _texture->_bpp == 32;
        if (_index < 0 || _index >= (int)_gFont.size() || _gFont[_index] != this) {
            _index = (int)_gFont.size();
            _gFont.push_back(this);
        }
    }

    // Lists still in the context are deleted; those of a lost context went with it.
    DeleteLists();

    std::vector<unsigned char> bytes;
    if (!RegularFile::ReadAll(_metricsFile, "font metrics file", kMaxMetricsBytes, &bytes)) {
        std::fprintf(stderr, "Can't open %s\n", _metricsFile);
        return false;
    }
    std::string text(bytes.begin(), bytes.end());
    Metrics* metrics = new Metrics;
    if (!ParseMetrics(text.c_str(), _metricsFile, metrics)
        || !FitsTexture(*metrics, _texture->_width, _texture->_height, _metricsFile)) {
        _numChars = 0;
        delete metrics;
        return false;
    }
    SetAdvances(*metrics);
    _glyphQuads.assign(_numChars + 1, GlyphQuad());
    _glyphQuads[0]._advance = (float)(_charWidth[0] + _spacing);

    _listBase = LegacyGL::GenLists(_numChars + 1);
    _listContext = GLContext::_generation;
    glBindTexture(GL_TEXTURE_2D, _texture->_texID);
    float w = (float)_texture->_width;
    float h = (float)_texture->_height;
    if (w <= 0.0f)
        w = 1.0f;
    if (h <= 0.0f)
        h = 1.0f;
    float ch = (float)_charHeight;
    for (int i = 1; i <= _numChars; i++) {
        const GlyphRow& r = metrics->rows[i];
        float left = (float)(r.x - 1) / w;
        float right = (float)(r.x + r.wdt - 1) / w;
        float bottom = 1.0f - (float)(r.y + _charHeight) / h;
        float top = 1.0f - (float)r.y / h;
        _glyphQuads[i] = {left, right, bottom, top, (float)r.wdt, (float)(r.wdt + r.padding + _spacing)};
        if (!LegacyGL::kDisplayLists)
            continue;
        LegacyGL::NewList(_listBase + i);
        glBegin(GL_QUADS);
        glTexCoord2f(left, bottom);
        glVertex2f(0.0f, ch);
        glTexCoord2f(right, bottom);
        glVertex2f((float)r.wdt, ch);
        glTexCoord2f(right, top);
        glVertex2f((float)r.wdt, 0.0f);
        glTexCoord2f(left, top);
        glVertex2f(0.0f, 0.0f);
        glEnd();
        glTranslatef((float)(r.wdt + r.padding + _spacing), 0.0f, 0.0f);
        LegacyGL::EndList();
    }
    if (LegacyGL::kDisplayLists) {
        LegacyGL::NewList(_listBase);
        glTranslatef((float)(_charWidth[0] + _spacing), 0.0f, 0.0f);
        LegacyGL::EndList();
    }
    delete metrics;
    return true;
}

bool CFont::ParseMetrics(const char* text, const char* fileName, Metrics* metrics)
{
    std::memset(metrics, 0, sizeof(*metrics));
    const char* p = text;
    int used = 0;
    int numChars = 0;
    if (std::sscanf(p, " chars = %i%n", &numChars, &used) != 1) {
        std::fprintf(stderr, "%s: no \"chars\" line\n", fileName);
        return false;
    }
    p += used;
    if (numChars < 1 || numChars > kMaxChars) {
        std::fprintf(stderr, "%s: %d glyphs (1 to %d allowed)\n", fileName, numChars, kMaxChars);
        return false;
    }
    used = 0;
    int charHeight = 0;
    if (std::sscanf(p, " char_height = %i%n", &charHeight, &used) != 1) {
        std::fprintf(stderr, "%s: no \"char_height\" line\n", fileName);
        return false;
    }
    p += used;
    if (charHeight < 1 || charHeight > kMaxCoordinate) {
        std::fprintf(stderr, "%s: glyph height %d (1 to %d allowed)\n", fileName, charHeight, kMaxCoordinate);
        return false;
    }
    metrics->numChars = numChars;
    metrics->charHeight = charHeight;

    // Column titles and underline; the rows follow.
    used = 0;
    std::sscanf(p, " cod y x wdt padding%n", &used);
    p += used;
    used = 0;
    std::sscanf(p, " === = = === =======%n", &used);
    p += used;

    // Rows are taken in file order; a row that does not read leaves it and the rest at 0.
    for (int i = 1; i <= numChars; i++) {
        GlyphRow r;
        used = 0;
        if (std::sscanf(p, " %i %i %i %i %i%n", &r.cod, &r.y, &r.x, &r.wdt, &r.padding, &used) != 5)
            break;
        // Beyond any texture: refused here, so that no later sum of them can overflow.
        const int values[4] = {r.y, r.x, r.wdt, r.padding};
        for (int v : values) {
            if (v < -kMaxCoordinate || v > kMaxCoordinate) {
                std::fprintf(stderr, "%s: glyph row %d holds %d (at most %d either way)\n", fileName, i, v,
                             kMaxCoordinate);
                return false;
            }
        }
        metrics->rows[i] = r;
        p += used;
    }
    return true;
}

bool CFont::FitsTexture(const Metrics& metrics, int width, int height, const char* fileName)
{
    long long h = metrics.charHeight;
    if (h < 1 || h > height) {
        std::fprintf(stderr, "%s: glyph height %lld does not fit the %d x %d font picture\n", fileName, h, width,
                     height);
        return false;
    }
    int count = metrics.numChars < kMaxChars ? metrics.numChars : kMaxChars;
    for (int i = 1; i <= count; i++) {
        const GlyphRow& r = metrics.rows[i];
        long long x = r.x, y = r.y, w = r.wdt, pad = r.padding;
        // x counts from 1; an empty glyph (a row that was not there) may sit at 0.
        bool inside = y >= 0 && y + h <= height && w >= 0 && x >= (w > 0 ? 1 : 0) && x - 1 + w <= width
                      && pad >= -width && pad <= width;
        if (!inside) {
            std::fprintf(stderr, "%s: glyph %d (code %d) at x %lld, y %lld, %lld wide lies outside the %d x %d font picture\n",
                         fileName, i, 32 + i, x, y, w, width, height);
            return false;
        }
    }
    return true;
}

// Within the int range whatever the metrics hold.
static int Saturate(long long v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : (int)v);
}

void CFont::SetAdvances(const Metrics& metrics)
{
    std::memset(_charWidth, 0, sizeof(_charWidth));
    _numChars = metrics.numChars;
    if (_numChars < 0)
        _numChars = 0;
    if (_numChars > kMaxChars)
        _numChars = kMaxChars;
    _charHeight = metrics.charHeight;
    long long sum = 0;
    for (int i = 1; i <= _numChars; i++) {
        _charWidth[i] = Saturate((long long)metrics.rows[i].wdt + metrics.rows[i].padding);
        sum += _charWidth[i];
    }
    // The space is a little narrower than the letter a; without an a, than the average glyph.
    float base = _numChars >= 65 ? (float)_charWidth[65]
                                 : (_numChars > 0 ? (float)sum / (float)_numChars : 0.0f);
    _charWidth[0] = (int)(base * 0.7f + 0.5f);
}

bool CFont::HasGlyph(unsigned char c) const
{
    return c >= 32 && c <= 32 + _numChars;
}

int CFont::TextWidth(const char* text) const
{
    if (text == nullptr)
        return 0;
    long long width = 0;
    int count = 0;
    for (const unsigned char* p = (const unsigned char*)text; *p != 0; p++) {
        if (!HasGlyph(*p))
            continue;
        width += (long long)_charWidth[*p - 32] + _spacing;
        // Far beyond any screen already; stop before the sum itself could overflow.
        if (width > INT_MAX || width < INT_MIN)
            break;
        count++;
    }
    if (count > 0)
        width -= _spacing;
    return Saturate(width);
}

// A float shift truncated toward zero, kept inside the int range before it is converted.
static long long ShiftOf(float v)
{
    if (!(v > -2.0e9f && v < 2.0e9f))
        return v > 0.0f ? INT_MAX : (v < 0.0f ? INT_MIN : 0);
    return (long long)(int)v;
}

void CFont::JustifiedOrigin(int hAlign, int vAlign, int x, int y, const char* text, int* outX,
                            int* outY) const
{
    float w = (float)TextWidth(text);
    long long left = x, top = y;
    if (hAlign == 1)
        left -= ShiftOf(w * _scaleX * 0.5f);
    else if (hAlign == 2)
        left -= ShiftOf(w * _scaleX);
    float h = (float)_charHeight;
    if (vAlign == 1)
        top -= ShiftOf(h * _scaleY * 0.5f);
    else if (vAlign == 2)
        top -= ShiftOf(h * _scaleY);
    *outX = Saturate(left);
    *outY = Saturate(top);
}

void CFont::PrintText(int x, int y, const char* format, ...)
{
    if (format == nullptr)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    DrawText(x, y, text);
}

void CFont::PrintJustifiedText(int hAlign, int vAlign, int x, int y, const char* format, ...)
{
    if (format == nullptr)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    int left, top;
    JustifiedOrigin(hAlign, vAlign, x, y, text, &left, &top);
    DrawText(left, top, text);
}

void CFont::DrawText(int x, int y, const char* text)
{
    bool drawable = LegacyGL::kDisplayLists ? _listBase != 0 : !_glyphQuads.empty();
    if (!drawable || _texture == nullptr)
        return;
    // Only bytes with a glyph reach the lists, as offsets into this font's block.
    unsigned char glyphs[1024];
    int count = 0;
    for (const unsigned char* p = (const unsigned char*)text; *p != 0 && count < 1024; p++) {
        if (HasGlyph(*p))
            glyphs[count++] = (unsigned char)(*p - 32);
    }

    bool texturing = LegacyGL::Texturing2D();
    GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    GLboolean lighting = glIsEnabled(GL_LIGHTING);
    GLboolean blending = glIsEnabled(GL_BLEND);
    GLint matrixMode = GL_MODELVIEW;
    GLint blendSrc = GL_ONE;
    GLint blendDst = GL_ZERO;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrc);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDst);

    if (depthTest)
        glDisable(GL_DEPTH_TEST);
    if (lighting)
        glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    if (!blending)
        glEnable(GL_BLEND);
    if (_hasAlpha)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFunc(GL_SRC_COLOR, GL_ONE);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, _screenWidth, _screenHeight, 0, -1, 1);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, _texture->_texID);
    glLoadIdentity();
    glTranslatef((float)x, (float)y, 0.0f);
    glScalef(_scaleX, _scaleY, 1.0f);
    if (count > 0 && LegacyGL::kDisplayLists)
        LegacyGL::CallLists(_listBase, count, glyphs);
    else if (count > 0)
        DrawGlyphQuads(glyphs, count);

    glBindTexture(GL_TEXTURE_2D, 0);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    if (lighting)
        glEnable(GL_LIGHTING);
    if (!texturing)
        glDisable(GL_TEXTURE_2D);
    if (!blending)
        glDisable(GL_BLEND);
    glBlendFunc(blendSrc, blendDst);
    glMatrixMode(matrixMode);
}

void CFont::DrawGlyphQuads(const unsigned char* glyphs, int count) const
{
    // Two triangles a glyph, all in one go: what the glyph lists would draw and advance.
    float pen = 0.0f;
    float ch = (float)_charHeight;
    glBegin(GL_TRIANGLES);
    for (int k = 0; k < count; ++k) {
        const GlyphQuad& q = _glyphQuads[glyphs[k]];
        if (glyphs[k] != 0) {
            const float corners[6][4] = {
                {q._left, q._bottom, 0.0f, ch},   {q._right, q._bottom, q._width, ch}, {q._right, q._top, q._width, 0.0f},
                {q._left, q._bottom, 0.0f, ch},   {q._right, q._top, q._width, 0.0f},  {q._left, q._top, 0.0f, 0.0f},
            };
            for (const float* c : corners) {
                glTexCoord2f(c[0], c[1]);
                glVertex3f(pen + c[2], c[3], 0.0f);
            }
        }
        pen += q._advance;
    }
    glEnd();
}

void CFont::ReloadAll()
{
    for (size_t i = 0; i < _gFont.size(); i++) {
        if (_gFont[i] != nullptr)
            _gFont[i]->Load("", 0);
    }
}
