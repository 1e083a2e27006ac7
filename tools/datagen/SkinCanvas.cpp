#include "datagen/SkinCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

SkinCanvas::SkinCanvas(int width, int height)
    : _width(width), _height(height), _pixels((size_t)width * height, Rgb(0.5, 0.5, 0.5))
{
}

void SkinCanvas::Blend(int x, int y, const Rgb& c, double alpha)
{
    if (x < 0 || y < 0 || x >= _width || y >= _height || alpha <= 0.0)
        return;
    alpha = std::min(alpha, 1.0);
    Rgb& p = At(x, y);
    p = p * (1.0 - alpha) + c * alpha;
}

namespace {

uint32_t Hash(int x, int y, int seed)
{
    uint32_t h = (uint32_t)x * 0x8da6b343u ^ (uint32_t)y * 0xd8163841u ^ (uint32_t)seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

double Unit(int x, int y, int seed) { return (Hash(x, y, seed) & 0xffffff) / double(0xffffff); }

} // namespace

double SkinCanvas::Noise(double x, double y, int seed)
{
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    double fx = x - ix, fy = y - iy;
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double a = Unit(ix, iy, seed), b = Unit(ix + 1, iy, seed);
    double c = Unit(ix, iy + 1, seed), d = Unit(ix + 1, iy + 1, seed);
    double v = a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
    return v * 2.0 - 1.0;
}

double SkinCanvas::Fbm(double x, double y, int octaves, int seed)
{
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += Noise(x, y, seed + o * 101) * amp;
        norm += amp;
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

void SkinCanvas::Cells(double x, double y, int seed, double& nearest, double& second)
{
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    nearest = second = 1e9;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int cx = ix + dx, cy = iy + dy;
            double px = cx + Unit(cx, cy, seed), py = cy + Unit(cx, cy, seed + 7);
            double d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < nearest) {
                second = nearest;
                nearest = d;
            } else if (d < second) {
                second = d;
            }
        }
}

void SkinCanvas::FillRect(int x0, int y0, int x1, int y1, const Rgb& c)
{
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
            double t = len > 1e-9 ? std::max(0.0, std::min(1.0, (px * (x1 - x0) + py * (y1 - y0)) / (len * len))) : 0.0;
            double dx = px - t * (x1 - x0), dy = py - t * (y1 - y0);
            double d = std::sqrt(dx * dx + dy * dy);
            double a = std::max(0.0, std::min(1.0, width * 0.5 - d + 0.5));
            Blend(x, y, c, a * alpha);
        }
}

bool SkinCanvas::SaveJpeg(const std::string& path, int quality) const
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
        return false;
    }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = _width;
    cinfo.image_height = _height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(_width * 3);
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            const Rgb& p = At(x, y);
            row[x * 3 + 0] = (unsigned char)std::lround(std::max(0.0, std::min(1.0, p.x)) * 255.0);
            row[x * 3 + 1] = (unsigned char)std::lround(std::max(0.0, std::min(1.0, p.y)) * 255.0);
            row[x * 3 + 2] = (unsigned char)std::lround(std::max(0.0, std::min(1.0, p.z)) * 255.0);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    bool ok = std::fclose(file) == 0;
    if (!ok)
        std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
    return ok;
}
