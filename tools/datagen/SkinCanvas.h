#pragma once
#include <string>
#include <vector>

#include "datagen/Point3.h"

// RGB picture (0 ... 1 per channel, row 0 at the top) for painting model skins.
class SkinCanvas {
public:
    typedef Point3 Rgb;

    int _width, _height;
    std::vector<Rgb> _pixels;

    SkinCanvas(int width, int height);

    Rgb& At(int x, int y) { return _pixels[(size_t)y * _width + x]; }
    const Rgb& At(int x, int y) const { return _pixels[(size_t)y * _width + x]; }
    void Blend(int x, int y, const Rgb& c, double alpha);

    // Fractal gradient noise in about -1 ... 1.
    static double Fbm(double x, double y, int octaves, int seed);
    // Distance to the nearest of a jittered grid of points, and the second nearest (cells, scales).
    static void Cells(double x, double y, int seed, double& nearest, double& second);

    void FillRect(int x0, int y0, int x1, int y1, const Rgb& c);
    void Disc(double cx, double cy, double radius, const Rgb& c, double alpha, double softness = 1.0);
    void Line(double x0, double y0, double x1, double y1, double width, const Rgb& c, double alpha);

    bool SaveJpeg(const std::string& path, int quality) const;
};
