/*
 * Paints skins in floating-point colour and converts them to an image only on saving. Disc and
 * Line work out a coverage per pixel from its centre's distance to the shape and hand it to Blend,
 * which clips and mixes; FillRect clips for itself and overwrites. Fbm and Cells touch no pixels:
 * they are repeatable patterns that depend only on position and seed.
 */
#include "datagen/SkinCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <map>
#include <memory>

#include "datagen/Image.h"
#include "datagen/ImageWriter.h"
#include "datagen/Noise.h"

SkinCanvas::SkinCanvas(int width, int height)
    : _width(width), _height(height), _pixels((size_t)width * height, Rgb(0.5, 0.5, 0.5))
{
}

void SkinCanvas::Blend(int x, int y, const Rgb& c, double alpha)
{
    // Disc and Line pass boxes that may reach past the picture, and rely on this test to keep At
    // in range.
    if (x < 0 || y < 0 || x >= _width || y >= _height || alpha <= 0.0)
        return;
    alpha = std::min(alpha, 1.0);
    Rgb& p = At(x, y);
    // Alpha 0.25 of 1.0 over 0.5 gives 0.625.
    p = p * (1.0 - alpha) + c * alpha;
}

namespace {

uint32_t Hash(int x, int y, int seed)
{
    // The unsigned casts let negative coordinates wrap in a defined way.
    uint32_t h = (uint32_t)x * 0x8da6b343u ^ (uint32_t)y * 0xd8163841u ^ (uint32_t)seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Keeps 24 bits and divides by their maximum, so both 0 and 1 can occur.
double Unit(int x, int y, int seed) { return (Hash(x, y, seed) & 0xffffff) / double(0xffffff); }

} // namespace

double SkinCanvas::Fbm(double x, double y, int octaves, int seed)
{
    // one noise table per seed and thread
    static thread_local std::map<int, std::unique_ptr<Noise>> tables;
    // A new seed inserts an empty pointer, filled once below; being per thread, the map needs no
    // lock.
    std::unique_ptr<Noise>& noise = tables[seed];
    if (!noise)
        noise.reset(new Noise((uint32_t)seed));
    return noise->Fbm2((float)x, (float)y, octaves, 2.03f, 0.5f);
}

void SkinCanvas::Cells(double x, double y, int seed, double& nearest, double& second)
{
    // floor rather than a plain cast, so that -0.3 falls in cell -1 and not in cell 0.
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    nearest = second = 1e9;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int cx = ix + dx, cy = iy + dy;
            // One point per cell; the shifted seed gives y a jitter of its own.
            double px = cx + Unit(cx, cy, seed), py = cy + Unit(cx, cy, seed + 7);
            double d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < nearest) {
                // The old nearest becomes the second before it is overwritten.
                second = nearest;
                nearest = d;
            } else if (d < second) {
                second = d;
            }
        }
}

void SkinCanvas::FillRect(int x0, int y0, int x1, int y1, const Rgb& c)
{
    // x1 and y1 are exclusive; a reversed or fully outside rectangle paints nothing.
    for (int y = std::max(0, y0); y < std::min(_height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(_width, x1); ++x)
            At(x, y) = c;
}

void SkinCanvas::Disc(double cx, double cy, double radius, const Rgb& c, double alpha, double softness)
{
    int x0 = (int)std::floor(cx - radius - softness), x1 = (int)std::ceil(cx + radius + softness);
    int y0 = (int)std::floor(cy - radius - softness), y1 = (int)std::ceil(cy + radius + softness);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double d = std::sqrt((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy));
            // The edge ramp is centred on the radius: with radius 10 and softness 2, coverage is 1
            // at distance 9, 0.5 at 10 and 0 at 11.
            double a = std::max(0.0, std::min(1.0, (radius - d) / softness + 0.5));
            Blend(x, y, c, a * alpha);
        }
}

void SkinCanvas::Line(double x0, double y0, double x1, double y1, double width, const Rgb& c, double alpha)
{
    double len = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
    int bx0 = (int)std::floor(std::min(x0, x1) - width), bx1 = (int)std::ceil(std::max(x0, x1) + width);
    int by0 = (int)std::floor(std::min(y0, y1) - width), by1 = (int)std::ceil(std::max(y0, y1) + width);
    for (int y = by0; y <= by1; ++y)
        for (int x = bx0; x <= bx1; ++x) {
            double px = x + 0.5 - x0, py = y + 0.5 - y0;
            // Clamping t to the segment rounds the ends; a line of no length becomes a dot.
            double t = len > 1e-9 ? std::max(0.0, std::min(1.0, (px * (x1 - x0) + py * (y1 - y0)) / (len * len))) : 0.0;
            double dx = px - t * (x1 - x0), dy = py - t * (y1 - y0);
            double d = std::sqrt(dx * dx + dy * dy);
            // For width 4, coverage falls from 1 at distance 1.5 to 0 at 2.5.
            double a = std::max(0.0, std::min(1.0, width * 0.5 - d + 0.5));
            Blend(x, y, c, a * alpha);
        }
}

bool SkinCanvas::SaveJpeg(const std::string& path, int quality) const
{
    Image image(_width, _height, 3);
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) {
            const Rgb& p = At(x, y);
            image.Set(x, y, Color((float)p.x, (float)p.y, (float)p.z));
        }
    return ImageWriter::WriteJPEG(path, image, quality);
}
