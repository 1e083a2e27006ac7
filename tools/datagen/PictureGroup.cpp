// Pictures: the splash emblem, the title background, sprites, the crosshair and the
// five power-up icons.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "datagen/Color.h"
#include "datagen/DataGroup.h"
#include "datagen/FileWriter.h"
#include "datagen/FontRaster.h"
#include "datagen/Image.h"
#include "datagen/ImageWriter.h"
#include "datagen/Noise.h"
#include "datagen/Parallel.h"

namespace {

const float kPi = 3.14159265f;

// Coverage of a line of text, scaled into a box and centred on (cx, cy) of a picture.
struct Lettering {
    std::vector<float> _coverage;
    int _width = 0, _height = 0;
    float _scale = 1.0f, _x0 = 0.0f, _y0 = 0.0f;

    Lettering(const std::string& text, int pixelSize, float cx, float cy, float boxWidth)
    {
        FontRaster raster;
        if (!raster.Open(FontRaster::DefaultFontPath(), pixelSize))
            return;
        _coverage = raster.RenderLine(text, 4, &_width, &_height);
        _scale = std::fmin(1.0f, boxWidth / _width);
        _x0 = cx - _width * _scale * 0.5f;
        _y0 = cy - _height * _scale * 0.5f;
    }
    // Bilinear coverage at picture position (x, y).
    float At(float x, float y) const
    {
        float u = (x - _x0) / _scale, v = (y - _y0) / _scale;
        if (u < 0 || v < 0 || u >= _width - 1 || v >= _height - 1)
            return 0.0f;
        int i = static_cast<int>(u), j = static_cast<int>(v);
        float fu = u - i, fv = v - j;
        const float* c = &_coverage[static_cast<size_t>(j) * _width + i];
        return Lerp(Lerp(c[0], c[1], fu), Lerp(c[_width], c[_width + 1], fu), fv);
    }
};

void PaintRows(Image& img, const std::function<Color(float x, float y)>& paint)
{
    ParallelFor(img._height, [&](int y) {
        for (int x = 0; x < img._width; ++x)
            img.Set(x, y, paint(x + 0.5f, y + 0.5f));
    });
}

// The splash: the Brelix emblem (a ringed B over a hexagon plate) on a seamless tile of
// riveted dark blue panels, repeated 3 × 3 by the menu.
void PaintSplash(const std::string& dataDir)
{
    const int S = 512;
    Image img(S, S, 3);
    Noise n(5150u);
    Lettering letter("B", 220, S * 0.5f, S * 0.5f + 6.0f, 200.0f);
    PaintRows(img, [&](float x, float y) {
        float u = x / S, v = y / S;
        // Panels of 128 pixels, seams and rivets; everything periodic in the tile.
        float px = std::fmod(x, 128.0f), py = std::fmod(y, 128.0f);
        float seam = std::fmin(std::fmin(px, 128.0f - px), std::fmin(py, 128.0f - py));
        float grime = n.Fbm2Tiled(u * 8.0f, v * 8.0f, 5, 8) * 0.5f + 0.5f;
        float brushed = n.Fbm2Tiled(u * 4.0f, v * 64.0f, 3, 4) * 0.5f + 0.5f;
        Color c = Mix(Rgb(30, 40, 62), Rgb(52, 66, 96), grime * 0.7f + brushed * 0.3f);
        c = c.Scaled(0.55f + 0.45f * SmoothStep(0.0f, 3.0f, seam));
        c = c + Rgb(90, 110, 150) * (SmoothStep(3.0f, 1.5f, std::fabs(seam - 4.0f)) * 0.15f);
        float rx = std::fmod(x + 64.0f, 128.0f) - 64.0f, ry = std::fmod(y + 64.0f, 128.0f) - 64.0f;
        for (float ox : {-54.0f, 54.0f})
            for (float oy : {-54.0f, 54.0f}) {
                float d = std::sqrt((rx - ox) * (rx - ox) + (ry - oy) * (ry - oy));
                float rivet = SmoothStep(4.0f, 3.0f, d);
                float hl = Saturate(1.0f - std::sqrt((rx - ox + 1.5f) * (rx - ox + 1.5f) + (ry - oy + 1.5f) * (ry - oy + 1.5f)) / 3.0f);
                c = Mix(c, Rgb(120, 130, 150).Scaled(0.7f + 0.6f * hl), rivet);
            }
        // The emblem, well inside the tile so that its edges still wrap.
        float dx = x - S * 0.5f, dy = y - S * 0.5f;
        float r = std::sqrt(dx * dx + dy * dy);
        float ang = std::atan2(dy, dx);
        // Hexagon plate.
        float hex = 0.0f;
        for (int k = 0; k < 3; ++k) {
            float a = k * kPi / 3.0f;
            hex = std::fmax(hex, std::fabs(dx * std::cos(a) + dy * std::sin(a)));
        }
        float plate = SmoothStep(182.0f, 179.0f, hex);
        float bevel = SmoothStep(170.0f, 180.0f, hex) * plate;
        Color metal = Mix(Rgb(60, 66, 80), Rgb(110, 118, 136), 0.5f + 0.5f * std::sin(ang * 2.0f + 0.6f));
        metal = metal.Scaled(0.85f + 0.3f * n.Fbm2(x * 0.05f, y * 0.05f, 4));
        c = Mix(c, metal.Scaled(1.0f + 0.5f * bevel * (dy < 0 ? 1.0f : -0.6f)), plate);
        // Glowing ring.
        float ring = std::exp(-std::pow((r - 150.0f) / 7.0f, 2.0f));
        float ringHalo = std::exp(-std::pow((r - 150.0f) / 22.0f, 2.0f));
        c = c + Rgb(80, 200, 255) * (ring * 0.9f + ringHalo * 0.25f);
        // The letter, embossed: light from the top left on the edges of its coverage.
        float cov = letter.At(x, y);
        float edge = letter.At(x - 2.0f, y - 2.0f) - letter.At(x + 2.0f, y + 2.0f);
        Color gold = Mix(Rgb(230, 170, 60), Rgb(255, 226, 140), SmoothStep(-80.0f, 80.0f, -dy));
        c = Mix(c, gold.Scaled(0.85f + 0.5f * edge), cov);
        // Drop shadow of the letter on the plate.
        float shadow = letter.At(x - 6.0f, y - 6.0f) * (1.0f - cov);
        c = c.Scaled(1.0f - 0.45f * shadow);
        return c;
    });
    ImageWriter::WriteJPEG(FileWriter::InDataDir(dataDir, "data/vesk.jpg"), img, 92);
}

// The title background: deep space with a nebula behind the glowing name.
void PaintTitle(const std::string& dataDir)
{
    const int S = 512;
    Image img(S, S, 3);
    Noise n(6262u);
    Lettering title("BRELIX", 120, S * 0.5f, S * 0.42f, 440.0f);
    PaintRows(img, [&](float x, float y) {
        float u = x / S, v = y / S;
        float gas = n.Fbm2(u * 3.0f, v * 3.0f, 6) * 0.5f + 0.5f;
        float hue = n.Fbm2(u * 1.5f + 5.0f, v * 1.5f, 3) * 0.5f + 0.5f;
        Color c = Rgb(4, 4, 12) + Mix(Rgb(150, 40, 130), Rgb(30, 90, 200), hue) * std::pow(SmoothStep(0.4f, 0.85f, gas), 1.4f);
        float star = Noise::Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 9u);
        if (star > 0.996f)
            c = c + Color(1, 1, 1) * ((star - 0.996f) / 0.004f);
        // Horizon of a planet along the bottom.
        float dx = x - S * 0.5f, dy = y - S * 1.9f;
        float r = std::sqrt(dx * dx + dy * dy);
        if (r < S * 1.2f)
            c = Mix(c, Rgb(20, 40, 80).Scaled(0.6f + 0.4f * (n.Fbm2(u * 6.0f, v * 20.0f, 4) * 0.5f + 0.5f)), SmoothStep(S * 1.2f, S * 1.19f, r));
        c = c + Rgb(80, 150, 255) * (std::exp(-std::pow((r - S * 1.2f) / 6.0f, 2.0f)) * 0.8f);
        // Title with a soft glow.
        float cov = title.At(x, y);
        float glow = 0.0f;
        for (int k = 0; k < 8; ++k) {
            float a = k * kPi / 4.0f;
            glow += title.At(x + 6.0f * std::cos(a), y + 6.0f * std::sin(a));
        }
        c = c + Rgb(255, 140, 60) * (glow / 8.0f * 0.6f);
        c = Mix(c, Mix(Rgb(255, 236, 200), Rgb(255, 170, 80), v * 2.0f - 0.5f), cov);
        return c;
    });
    ImageWriter::WriteJPEG(FileWriter::InDataDir(dataDir, "data/titlebackground.jpg"), img, 92);
}

// One sprite for three blends. The menu pointer is drawn with (1 − src colour, one), which
// adds c × (1 − c) and so shows nothing where a channel is 1; particles and projectiles add
// their colour (1, 0.5, life) × texture × alpha. Hence a broad, nearly opaque disc whose green
// and blue stay at one half (the pointer's brightest) and whose red runs high (the particles'
// and shots' own hue), fading only at the rim.
void PaintBall(const std::string& dataDir)
{
    const int S = 64;
    Image img(S, S, 4);
    PaintRows(img, [&](float x, float y) {
        float dx = (x - S * 0.5f) / (S * 0.5f), dy = (y - S * 0.5f) / (S * 0.5f);
        float r = std::sqrt(dx * dx + dy * dy);
        float disc = SmoothStep(0.98f, 0.7f, r);
        float hot = std::exp(-r * r * 10.0f);
        Color c(Lerp(0.86f, 1.0f, hot) * disc, 0.5f * disc, 0.5f * disc);
        // A faint rim beyond the disc, so that a sprite of a few pixels still reads as round.
        float rim = std::exp(-std::pow((r - 0.86f) / 0.08f, 2.0f)) * 0.15f;
        c._r += rim;
        c._a = Saturate(disc + rim);
        return c;
    });
    ImageWriter::WriteTGA(FileWriter::InDataDir(dataDir, "data/other/ball.tga"), img);
}

// The generators' energy beam: across the picture (s) a bright core fading to the sides,
// along it (t) pulses of energy. Drawn additively.
void PaintRay(const std::string& dataDir)
{
    const int W = 64, H = 256;
    Image img(W, H, 3);
    Noise n(7373u);
    PaintRows(img, [&](float x, float y) {
        float across = (x - W * 0.5f) / (W * 0.5f);
        float v = y / H;
        float flicker = n.Perlin2Tiled(across * 2.0f + 3.0f, v * 16.0f, 64, 16) * 0.5f + 0.5f;
        float core = std::exp(-across * across * 60.0f);
        float body = std::exp(-across * across * 6.0f) * (0.55f + 0.45f * flicker);
        float pulses = 0.75f + 0.25f * std::sin(v * 2.0f * kPi * 8.0f);
        float edge = SmoothStep(1.0f, 0.8f, std::fabs(across));
        Color c = Rgb(60, 140, 255) * (body * pulses) + Color(1, 1, 1) * core;
        return c.Scaled(edge);
    });
    ImageWriter::WritePNG(FileWriter::InDataDir(dataDir, "data/other/ray.png"), img);
}

// The crosshair on black. The HUD adds it at a fifth of its colour (pulsing between a half and
// all of that), so it can brighten the view by 51 levels at most and never darken it: only
// full white and bold strokes show on a sunlit meadow or a pale sky. A thick ring broken at
// the four ticks, which point inwards as wedges, and a centre dot with a gap around it.
void PaintAim(const std::string& dataDir)
{
    const int S = 128;
    Image img(S, S, 3);
    PaintRows(img, [&](float x, float y) {
        float dx = x - S * 0.5f, dy = y - S * 0.5f;
        float r = std::sqrt(dx * dx + dy * dy);
        float ax = std::fabs(dx), ay = std::fabs(dy);
        // Distance from the nearest axis and along it: the ticks lie on the axes.
        float across = std::fmin(ax, ay), along = std::fmax(ax, ay);
        float ring = SmoothStep(8.5f, 7.0f, std::fabs(r - 40.0f)) * SmoothStep(9.0f, 11.0f, across);
        float wedge = along > 18.0f && along < 58.0f ? SmoothStep(1.0f, -1.0f, across - (along - 18.0f) * 0.2f - 2.5f) : 0.0f;
        float dot = SmoothStep(7.5f, 6.0f, r);
        float v = Saturate(std::fmax(std::fmax(ring, wedge), dot));
        return Mix(Color(0, 0, 0), Color(1, 1, 1), v);
    });
    ImageWriter::WriteJPEG(FileWriter::InDataDir(dataDir, "data/other/aim.jpg"), img, 95);
}

// Power-up icons: a glassy roundel in the kind's colour with its symbol.
enum Symbol { kFastTime, kSlowTime, kPlus, kMinus, kStar };

float SymbolCoverage(Symbol symbol, float dx, float dy)
{
    float r = std::sqrt(dx * dx + dy * dy);
    switch (symbol) {
    case kFastTime:
    case kSlowTime: {
        // A clock face with hands, and chevrons beside it: >> for fast, << for slow.
        float face = SmoothStep(2.0f, 0.5f, std::fabs(r - 24.0f));
        float hand1 = SmoothStep(2.5f, 1.0f, std::fabs(dx)) * (dy < 0 && dy > -18.0f ? 1.0f : 0.0f);
        float hand2 = SmoothStep(2.5f, 1.0f, std::fabs(dy)) * (dx > 0 && dx < 13.0f ? 1.0f : 0.0f);
        float chevrons = 0.0f;
        float dir = symbol == kFastTime ? 1.0f : -1.0f;
        for (float off : {0.0f, 12.0f}) {
            float cx = dir * dx - 30.0f - off;
            float line = std::fabs(cx + std::fabs(dy) * 0.8f);
            if (std::fabs(dy) < 12.0f)
                chevrons = std::fmax(chevrons, SmoothStep(3.0f, 1.5f, line));
        }
        return std::fmax(std::fmax(face, std::fmax(hand1, hand2)), chevrons);
    }
    case kPlus:
        return std::fmax(SmoothStep(7.0f, 5.5f, std::fabs(dx)) * SmoothStep(31.0f, 29.5f, std::fabs(dy)),
                         SmoothStep(7.0f, 5.5f, std::fabs(dy)) * SmoothStep(31.0f, 29.5f, std::fabs(dx)));
    case kMinus:
        return SmoothStep(7.0f, 5.5f, std::fabs(dy)) * SmoothStep(31.0f, 29.5f, std::fabs(dx));
    default: {
        // Five-pointed star.
        float a = std::atan2(dx, -dy);
        float sector = std::fmod(a + kPi * 2.0f + kPi / 5.0f, 2.0f * kPi / 5.0f) - kPi / 5.0f;
        float outer = 34.0f, inner = 14.0f;
        // Radius of the star outline at this angle (straight edges between tips).
        float t = std::fabs(sector) / (kPi / 5.0f);
        float edgeR = 1.0f / Lerp(1.0f / outer, 1.0f / inner, t);
        return SmoothStep(edgeR + 1.0f, edgeR - 1.0f, r);
    }
    }
}

void PaintPowerUp(const std::string& dataDir, const char* name, Symbol symbol, const Color& tint, unsigned seed)
{
    const int S = 128;
    Image img(S, S, 3);
    Noise n(seed);
    PaintRows(img, [&](float x, float y) {
        float dx = x - S * 0.5f, dy = y - S * 0.5f;
        float r = std::sqrt(dx * dx + dy * dy);
        // Dark frame with a fine grain, so the cube faces read as objects.
        Color c = Rgb(16, 18, 26).Scaled(0.8f + 0.4f * (n.Fbm2(x * 0.08f, y * 0.08f, 4) * 0.5f + 0.5f));
        float border = std::fmin(std::fmin(x, S - x), std::fmin(y, S - y));
        c = c + tint * (SmoothStep(4.0f, 1.0f, std::fabs(border - 5.0f)) * 0.8f);
        // Glass roundel with a highlight.
        float disc = SmoothStep(52.0f, 50.0f, r);
        Color glass = Mix(tint.Scaled(0.25f), tint.Scaled(0.8f), Saturate(1.0f - r / 52.0f));
        float hl = std::exp(-((dx + 16.0f) * (dx + 16.0f) + (dy + 22.0f) * (dy + 22.0f)) / 260.0f);
        glass = glass + Color(1, 1, 1) * (hl * 0.35f);
        c = Mix(c, glass, disc);
        c = c + tint * (std::exp(-std::pow((r - 51.0f) / 2.0f, 2.0f)) * 0.9f);
        // The symbol in white with a coloured glow.
        float sym = SymbolCoverage(symbol, dx, dy);
        float glow = SymbolCoverage(symbol, dx * 0.92f, dy * 0.92f);
        c = c + tint * (glow * 0.4f);
        c = Mix(c, Color(1, 1, 1), sym);
        return c;
    });
    ImageWriter::WriteJPEG(FileWriter::InDataDir(dataDir, std::string("data/powerups/") + name), img, 93);
}

void GeneratePictures(const std::string& dataDir)
{
    PaintSplash(dataDir);
    PaintTitle(dataDir);
    PaintBall(dataDir);
    PaintRay(dataDir);
    PaintAim(dataDir);
    PaintPowerUp(dataDir, "powerupf.jpg", kFastTime, Rgb(255, 170, 40), 81u);
    PaintPowerUp(dataDir, "powerups.jpg", kSlowTime, Rgb(60, 150, 255), 82u);
    PaintPowerUp(dataDir, "powerupmas.jpg", kPlus, Rgb(80, 230, 90), 83u);
    PaintPowerUp(dataDir, "powerupmenos.jpg", kMinus, Rgb(240, 60, 60), 84u);
    PaintPowerUp(dataDir, "powerupe.jpg", kStar, Rgb(255, 220, 60), 85u);
}

DataGroup pictureGroup("pictures", 40, GeneratePictures);

} // namespace
