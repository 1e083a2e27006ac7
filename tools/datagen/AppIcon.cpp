/*
 * Draws a small icon twice from one list of coloured polygons on a 48 x 48 canvas. Shapes builds
 * the list back to front; Render samples it into pixels and SVG writes it out as text, both
 * clipping to the first polygon and painting the rest in list order. Because the two outputs share
 * only that list, a change to clipping, gradients or blending in one needs its match in the other.
 * Write produces the files, the pixel sizes first and the SVG last.
 */
#include "datagen/AppIcon.h"

#include <cmath>
#include <cstdio>

#include "datagen/FileWriter.h"
#include "datagen/ImageWriter.h"

static AppIcon::Shape Flat(const std::vector<float>& points, int r, int g, int b, int a)
{
    // Top and bottom get the same colour, which SVG recognises and writes as a plain fill instead
    // of a gradient.
    AppIcon::Shape shape;
    shape._points = points;
    int colour[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i)
        shape._top[i] = shape._bottom[i] = colour[i];
    return shape;
}

// The points of an arc round (cx, cy) from angle a0 to a1 (radians, y downwards).
static void Arc(std::vector<float>& points, float cx, float cy, float radius, float a0, float a1, int steps)
{
    // Both ends are included, so this adds steps + 1 points. With y downwards a growing angle runs
    // clockwise on the picture.
    for (int i = 0; i <= steps; ++i) {
        float a = a0 + (a1 - a0) * i / steps;
        points.push_back(cx + radius * std::cos(a));
        points.push_back(cy + radius * std::sin(a));
    }
}

std::vector<AppIcon::Shape> AppIcon::Shapes()
{
    const float pi = 3.14159265f;
    std::vector<Shape> shapes;

    // A rounded square, the sky darkening upwards.
    std::vector<float> outline;
    const float lo = 2, hi = 46, corner = 8;
    // Clockwise from the top right corner: this arc runs from (38, 2) to (46, 10). The straight
    // sides need no points of their own, as the end of each arc joins the start of the next.
    Arc(outline, hi - corner, lo + corner, corner, -pi / 2, 0, 6);
    Arc(outline, hi - corner, hi - corner, corner, 0, pi / 2, 6);
    Arc(outline, lo + corner, hi - corner, corner, pi / 2, pi, 6);
    Arc(outline, lo + corner, lo + corner, corner, pi, 3 * pi / 2, 6);
    Shape sky = Flat(outline, 10, 22, 56, 255);
    const int horizon[4] = {70, 120, 180, 255};
    for (int i = 0; i < 4; ++i)
        sky._bottom[i] = horizon[i];
    // Has to be pushed first, since Render and SVG clip to element 0. After it, order is depth:
    // later shapes cover earlier ones.
    shapes.push_back(sky);

    // Far mountains, then the hill the ship stands on.
    shapes.push_back(Flat({0, 31, 8, 24, 14, 29, 21, 19, 30, 28, 37, 22, 48, 30, 48, 48, 0, 48}, 52, 84, 70, 255));
    std::vector<float> dome;
    // The upper half circle from (11, 35) over (24, 22) to (37, 35); closing the polygon gives its
    // flat base.
    Arc(dome, 24, 35, 13, pi, 2 * pi, 16);
    shapes.push_back(Flat({12, 35, 24, 30, 36, 35, 24, 37}, 200, 206, 216, 255));
    shapes.push_back(Flat({20, 33, 24, 27, 28, 33}, 150, 158, 172, 255));
    // Drawn after the two shapes it covers and with alpha 110, so they show through. The opaque
    // ground that follows hides whatever lies below y = 36.
    shapes.push_back(Flat(dome, 120, 220, 255, 110));
    shapes.push_back(Flat({0, 36, 48, 36, 48, 48, 0, 48}, 44, 92, 40, 255));

    // The objective star.
    std::vector<float> star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, alternating between the outer and inner radius; starting
        // at -pi / 2 puts the first tip straight up, at (36, 6.5).
        float a = -pi / 2 + i * pi / 5;
        float r = i % 2 ? 2.3f : 5.5f;
        star.push_back(36 + r * std::cos(a));
        star.push_back(12 + r * std::sin(a));
    }
    shapes.push_back(Flat(star, 255, 210, 60, 255));
    return shapes;
}

static bool Inside(const std::vector<float>& p, float x, float y)
{
    bool inside = false;
    size_t n = p.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        float xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
        // Even-odd rule: each edge crossed to the right of the point flips the answer. Comparing
        // both ends with the same > counts a shared corner once and skips level edges, so yj - yi
        // is never 0 in the division.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

static void Extent(const std::vector<float>& p, float& top, float& bottom)
{
    // Needs at least one point, as p[1] is read unchecked; the y values sit at the odd indices.
    top = bottom = p[1];
    for (size_t i = 1; i < p.size(); i += 2) {
        top = std::fmin(top, p[i]);
        bottom = std::fmax(bottom, p[i]);
    }
}

Image AppIcon::Render(int size)
{
    std::vector<Shape> shapes = Shapes();
    Image image(size, size, 4);
    const int samples = 4;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float sum[4] = {0, 0, 0, 0}; // premultiplied
            for (int s = 0; s < samples * samples; ++s) {
                // s % 4 is the sample's column and s / 4 its row, each taken at the middle of its
                // cell. At size 48, pixel 0 and s = 5 give x = y = 1.5 / 4 = 0.375.
                float x = (px + (s % samples + 0.5f) / samples) * 48.0f / size;
                float y = (py + (s / samples + 0.5f) / samples) * 48.0f / size;
                // A skipped sample adds nothing but still counts among the 16 below, which gives
                // the outline its soft edge.
                if (!Inside(shapes[0]._points, x, y))
                    continue;
                float c[4] = {0, 0, 0, 0};
                for (const Shape& shape : shapes) {
                    if (!Inside(shape._points, x, y))
                        continue;
                    float top, bottom;
                    Extent(shape._points, top, bottom);
                    // The gradient spans the shape's own height, as the SVG one does. For the sky,
                    // from 2 to 46, y = 24 gives t = 0.5 and blue 118, halfway from 56 to 180.
                    float t = bottom > top ? (y - top) / (bottom - top) : 0;
                    float a = (shape._top[3] + (shape._bottom[3] - shape._top[3]) * t) / 255.0f;
                    for (int k = 0; k < 3; ++k) {
                        float v = (shape._top[k] + (shape._bottom[k] - shape._top[k]) * t) / 255.0f;
                        // Source-over blending; c already carries its alpha, so only the new
                        // colour is multiplied by a.
                        c[k] = v * a + c[k] * (1 - a);
                    }
                    c[3] = a + c[3] * (1 - a);
                }
                for (int k = 0; k < 4; ++k)
                    sum[k] += c[k];
            }
            float alpha = sum[3] / (samples * samples);
            Color colour(0, 0, 0, alpha);
            // Colour is divided by the summed alpha, not by 16, so edge pixels don't darken: with
            // 4 opaque samples alpha is 0.25 and the colour stays full. Fully transparent pixels
            // would divide by 0.
            if (sum[3] > 0) {
                colour._r = sum[0] / sum[3];
                colour._g = sum[1] / sum[3];
                colour._b = sum[2] / sum[3];
            }
            image.Set(px, py, colour);
        }
    }
    return image;
}

std::string AppIcon::SVG()
{
    std::vector<Shape> shapes = Shapes();
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" viewBox=\"0 0 48 48\">\n"
                       "  <defs>\n";
    char line[256];
    // One entry per shape, at the shape's index, because the polygons are written in a second loop
    // after the definitions are closed.
    std::vector<std::string> fills;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const Shape& s = shapes[i];
        bool flat = true;
        for (int k = 0; k < 4; ++k)
            flat = flat && s._top[k] == s._bottom[k];
        if (flat) {
            std::snprintf(line, sizeof line, "fill=\"#%02x%02x%02x\" fill-opacity=\"%.3f\"", s._top[0], s._top[1],
                          s._top[2], s._top[3] / 255.0);
            fills.push_back(line);
            continue;
        }
        std::snprintf(line, sizeof line,
                      "    <linearGradient id=\"fill%zu\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
                      "      <stop offset=\"0\" stop-color=\"#%02x%02x%02x\" stop-opacity=\"%.3f\"/>\n",
                      i, s._top[0], s._top[1], s._top[2], s._top[3] / 255.0);
        text += line;
        std::snprintf(line, sizeof line,
                      "      <stop offset=\"1\" stop-color=\"#%02x%02x%02x\" stop-opacity=\"%.3f\"/>\n"
                      "    </linearGradient>\n",
                      s._bottom[0], s._bottom[1], s._bottom[2], s._bottom[3] / 255.0);
        text += line;
        std::snprintf(line, sizeof line, "fill=\"url(#fill%zu)\"", i);
        fills.push_back(line);
    }
    std::string outline;
    for (size_t k = 0; k < shapes[0]._points.size(); k += 2) {
        std::snprintf(line, sizeof line, "%s%.2f,%.2f", k ? " " : "", shapes[0]._points[k], shapes[0]._points[k + 1]);
        outline += line;
    }
    text += "    <clipPath id=\"outline\"><polygon points=\"" + outline + "\"/></clipPath>\n  </defs>\n";
    // Clips the whole group once, the counterpart of the outline test in Render.
    text += "  <g clip-path=\"url(#outline)\">\n";
    for (size_t i = 0; i < shapes.size(); ++i) {
        std::string points;
        for (size_t k = 0; k < shapes[i]._points.size(); k += 2) {
            std::snprintf(line, sizeof line, "%s%.2f,%.2f", k ? " " : "", shapes[i]._points[k], shapes[i]._points[k + 1]);
            points += line;
        }
        text += "    <polygon points=\"" + points + "\" " + fills[i] + "/>\n";
    }
    text += "  </g>\n</svg>\n";
    return text;
}

// The first entry is also the one PictureName leaves without a size suffix, so reordering the list
// renames files.
const int AppIcon::kSizes[] = {48, 128, 256};
const int AppIcon::kNumSizes = sizeof kSizes / sizeof kSizes[0];

std::string AppIcon::PictureName(const std::string& name, int size)
{
    return size == kSizes[0] ? name + ".png" : name + "-" + std::to_string(size) + ".png";
}

bool AppIcon::Write(const std::string& folder, const std::string& name)
{
    // Stops at the first file that fails; those written before it stay in the folder.
    for (int i = 0; i < kNumSizes; ++i) {
        if (!ImageWriter::WritePNG(folder + "/" + PictureName(name, kSizes[i]), Render(kSizes[i])))
            return false;
    }
    return FileWriter::WriteText(folder + "/" + name + ".svg", SVG());
}
