// The JIG models: the shield bubble, the shield generator pylon, the landed ship and the
// BRELIX title, each with its skin. Shield, ship and title are drawn with sphere-mapped
// texture coordinates, so their skins are painted as reflection maps.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datagen/DataGroup.h"
#include "datagen/JIGWriter.h"
#include "datagen/MeshBuilder.h"
#include "datagen/Random.h"
#include "datagen/Rotation3.h"
#include "datagen/SkinCanvas.h"

namespace {

typedef MeshBuilder::Ring R;
typedef SkinCanvas::Rgb Rgb;

// Smooth step from 0 to 1, flat at both ends; input outside that range is clamped first. For
// example 0.25 gives 0.0625 * 2.5 = 0.156.
double Ease(double x)
{
    x = std::max(0.0, std::min(1.0, x));
    return x * x * (3 - 2 * x);
}

Rgb Clamp(const Rgb& c)
{
    return Rgb(std::max(0.0, std::min(1.0, c.x)), std::max(0.0, std::min(1.0, c.y)), std::max(0.0, std::min(1.0, c.z)));
}

Rgb Mix(const Rgb& a, const Rgb& b, double t) { return a + (b - a) * t; }

// A lathe standing on the y axis (rings go up).
MeshBuilder::Lathe Upright(double x, double z, int sides, const std::vector<R>& rings, bool smooth)
{
    MeshBuilder::Lathe l;
    // With the origin at y = 0 and the axis pointing up, the first number of each ring is simply
    // its height.
    l._origin = Point3(x, 0, z);
    l._axis = Point3(0, 1, 0);
    l._sideA = Point3(1, 0, 0);
    l._sideB = Point3(0, 0, 1);
    l._sides = sides;
    l._rings = rings;
    l._smooth = smooth;
    return l;
}

// Paints a sphere map: each pixel shows what a mirror facing that way reflects. The picture's
// top row is t = 0, which the sphere map gives to reflections pointing down.
template <typename Env>
void PaintReflection(SkinCanvas& c, Env env)
{
    for (int y = 0; y < c._height; ++y)
        for (int x = 0; x < c._width; ++x) {
            // Pixel centres are mapped to -1 … 1, so column 0 of 256 lands on -0.996 and no pixel
            // sits exactly on the edge.
            double X = 2.0 * (x + 0.5) / c._width - 1.0, Y = 2.0 * (y + 0.5) / c._height - 1.0;
            double d2 = X * X + Y * Y;
            // Corners outside the unit circle match no mirror direction. They are pulled back to
            // just inside the rim and repeat its colour, so texture filtering at the rim picks up
            // no stray pixels. The factor 1.0001 keeps d2 below 1 after rounding.
            if (d2 > 1.0) {
                double l = std::sqrt(d2);
                X /= l * 1.0001;
                Y /= l * 1.0001;
                d2 = X * X + Y * Y;
            }
            // (X, Y, Z) is the mirror's normal, and r is the view direction (0, 0, 1) reflected in
            // it. The centre of the picture gives (0, 0, 1), and the rim tends to (0, 0, -1).
            double Z = std::sqrt(std::max(0.0, 1.0 - d2));
            Point3 r(2 * Z * X, 2 * Z * Y, 2 * Z * Z - 1);
            c.At(x, y) = Clamp(env(r.Normalized(), X, Y));
        }
}

// A clear sky over a darker land, a bright horizon and a sun: what polished metal shows.
Rgb Landscape(const Point3& r, const Rgb& sky, const Rgb& zenith, const Rgb& land, int seed)
{
    double up = r.y;
    Rgb col;
    if (up >= 0) {
        col = Mix(sky, zenith, std::pow(up, 0.6));
        // Dividing by the height projects the noise as if on a flat ceiling, so clouds crowd
        // towards the horizon: the scale is 10 at up = 0 but about 2.3 overhead. The 0.3 avoids a
        // division by zero.
        double cloud = SkinCanvas::Fbm(r.x * 3 / (up + 0.3), r.z * 3 / (up + 0.3), 4, seed);
        col = Mix(col, Rgb(1, 1, 1), 0.35 * Ease(cloud * 2.0) * (1 - up));
    } else {
        double n = SkinCanvas::Fbm(r.x * 5, r.z * 5, 4, seed + 1);
        // The land keeps its full brightness at the horizon, where exp(0) = 1, and falls to about
        // 0.61 of it straight down.
        col = land * (0.75 + 0.35 * n) * (0.6 + 0.4 * std::exp(up * 4));
    }
    col = col + Rgb(1, 1, 1) * 0.8 * std::exp(-std::fabs(up) * 30);          // horizon glare
    Point3 sun = Point3(0.5, 0.6, 0.62).Normalized();
    double s = std::max(0.0, r.Dot(sun));
    // Two lobes: the power 200 makes a small hard disc, the power 12 a wide soft halo. The sum may
    // pass 1; PaintReflection clamps it.
    col = col + Rgb(1, 0.95, 0.8) * (std::pow(s, 200) * 1.5 + std::pow(s, 12) * 0.3);
    return col;
}

// JIGWriter takes a list of frames; a model that does not move passes its own vertices as the only
// one.
std::vector<Point3> Frame(const MeshBuilder& m) { return m._vertices; }

// ---- shield ------------------------------------------------------------------------------

void MakeShield(const std::string& dataDir)
{
    const double radius = 61.6;
    MeshBuilder m;
    MeshBuilder::Lathe l = Upright(0, 0, 32, {}, true);
    // The axis runs down from the top pole at y = radius, so the bubble is centred on the model's
    // origin, with its widest ring (k = 8) at y = 0.
    l._origin = Point3(0, radius, 0);
    l._axis = Point3(0, -1, 0);
    const int rings = 15;
    // k = 0 and k = 16 would be the poles, rings of zero radius, so they are left to the caps.
    for (int k = 1; k <= rings; ++k) {
        double a = M_PI * k / (rings + 1);
        l._rings.push_back(R(radius * (1 - std::cos(a)), radius * std::sin(a), radius * std::sin(a)));
    }
    // Both caps get the distance from the end ring to its pole, about 1.18 here.
    l._capStart = l._rings.front()._along;
    l._capEnd = 2 * radius - l._rings.back()._along;
    m.AddLathe(l);
    JIGWriter::Write(dataDir + "/jig/shield.jig", m, {Frame(m)});

    // energy bubble: a bright rim where the view grazes it, a honeycomb of force lines
    SkinCanvas c(256, 256);
    PaintReflection(c, [&](const Point3& r, double X, double Y) {
        // The squared distance from the centre is raised to 2.5 to keep the middle dark: halfway
        // out it is 0.25, giving only 0.03.
        double rim = std::pow(std::min(1.0, X * X + Y * Y), 2.5);
        Rgb col = Mix(Rgb(0.05, 0.16, 0.38), Rgb(0.55, 0.95, 1.0), rim);
        // hexagonal cells on the reflected direction
        double u = std::atan2(r.z, r.x) * 6.0 / M_PI, v = r.y * 4.0;
        // Three sets of lines, on hx, hy and their sum, make up the pattern. Once round, u grows
        // by 12, so the three grow by 12, 6 and 18. These are whole numbers, so the lines meet
        // where atan2 jumps; other factors could leave a visible seam.
        double hx = u, hy = v * 1.1547 + u * 0.5;
        double fx = hx - std::floor(hx), fy = hy - std::floor(hy), fz = (hx + hy) - std::floor(hx + hy);
        // Distance to the nearest line of the three sets. The glow is 0.5 on the line and about
        // 0.025 at a distance of 0.1.
        double edge = std::min({std::min(fx, 1 - fx), std::min(fy, 1 - fy), std::min(fz, 1 - fz)});
        col = col + Rgb(0.3, 0.6, 0.9) * (0.5 * std::exp(-edge * 30.0));
        double swirl = SkinCanvas::Fbm(X * 3 + 7, Y * 3, 4, 700);
        col = col + Rgb(0.15, 0.35, 0.5) * std::max(0.0, swirl);
        return col;
    });
    c.SaveJpeg(dataDir + "/jig/shield.jpg", 90);
}

// ---- shield generator ----------------------------------------------------------------------

void MakeGenerator(const std::string& dataDir)
{
    MeshBuilder m;
    // octagonal plinth with a bevelled top
    MeshBuilder::Lathe base = Upright(0, 0, 8, {R(0, 35, 35), R(7, 35, 35), R(11, 30, 30), R(13, 22, 22)}, false);
    // 22.5 degrees is half the 45 degree step between the corners of an octagon.
    base._phase = -180 + 22.5;
    // The SetRegion rectangles are in skin pixels and have to agree with the bands painted below:
    // rows 0, 48, 144 and 176, with the last band split at column 128.
    base.SetRegion(0, 0, 256, 48);
    m.AddLathe(base);
    // tapering column with a collar under the head
    MeshBuilder::Lathe column = Upright(0, 0, 12,
        {R(12, 17, 17), R(30, 13.5, 13.5), R(48, 12.5, 12.5), R(50, 15, 15), R(56, 15, 15), R(58, 12, 12),
         R(76, 11, 11), R(78, 13.5, 13.5), R(84, 13.5, 13.5), R(86, 10.5, 10.5), R(112, 9, 9), R(118, 12.5, 12.5)}, true);
    column._capStart = -1;
    column.SetRegion(0, 48, 256, 144);
    m.AddLathe(column);
    // emitter dish
    MeshBuilder::Lathe dish = Upright(0, 0, 12, {R(118, 12.5, 12.5), R(126, 21, 21), R(131, 23, 23), R(134, 19, 19), R(136, 9, 9)}, true);
    dish._capStart = -1;
    dish.SetRegion(0, 144, 256, 176);
    m.AddLathe(dish);
    // glowing core the energy ray meets, at y = 150
    const double cy = 150, cr = 8;
    MeshBuilder::Lathe core = Upright(0, 0, 12, {}, true);
    // The core reaches from y = 158 down to 142. As with the shield, the rings leave out the poles
    // and the caps close them.
    core._origin = Point3(0, cy + cr, 0);
    core._axis = Point3(0, -1, 0);
    for (int k = 1; k <= 7; ++k) {
        double a = M_PI * k / 8;
        core._rings.push_back(R(cr * (1 - std::cos(a)), cr * std::sin(a), cr * std::sin(a)));
    }
    core._capStart = core._rings.front()._along;
    core._capEnd = 2 * cr - core._rings.back()._along;
    core.SetRegion(0, 176, 128, 256);
    m.AddLathe(core);
    // four buttress fins and three prongs that hold the core
    for (int k = 0; k < 4; ++k) {
        double a = M_PI / 4 + k * M_PI / 2;
        Point3 out(std::cos(a), 0, std::sin(a));
        // The outline is pairs of distance outwards and height. The last four numbers pick the
        // lower right quarter of the skin, given as fractions here and not as pixels.
        m.AddBevelledPrism(0, Point3(0, 0, 0), out, Point3(0, 1, 0),
                           {11, 10, 33, 10, 33, 16, 13, 72, 11, 72}, 2.6, 0.8,
                           128.0 / 256, 176.0 / 256, 1.0, 1.0);
    }
    for (int k = 0; k < 3; ++k) {
        double a = k * 2 * M_PI / 3;
        Point3 out(std::cos(a), 0, std::sin(a));
        // The prongs lean inwards: their inner edge goes from 14 at y = 130 to 12 at y = 160,
        // which clears the core's radius of 8.
        m.AddBevelledPrism(0, Point3(0, 0, 0), out, Point3(0, 1, 0),
                           {14, 130, 21, 130, 15, 160, 12, 160}, 1.6, 0.5,
                           128.0 / 256, 176.0 / 256, 1.0, 1.0);
    }
    JIGWriter::Write(dataDir + "/jig/shieldgenerator.jig", m, {Frame(m)});

    SkinCanvas c(256, 256);
    const Rgb steel(0.38, 0.4, 0.44), dark(0.12, 0.12, 0.14), glow(0.45, 0.85, 1.0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            double u = (x + 0.5) / 256, v = (y + 0.5) / 256;
            // Blends the noise with a copy shifted by its full width. At u = 0 only the first
            // counts and at u = 1 only the second, and both then read position 0, so the skin
            // joins without a seam round the column.
            double grain = SkinCanvas::Fbm(u * 40, v * 40, 4, 800) * (1 - u) + SkinCanvas::Fbm(u * 40 - 40, v * 40, 4, 800) * u;
            Rgb col = steel * (1 + 0.15 * grain);
            if (y < 48) {
                // plinth: hazard stripes round the top, panels below
                double t = y / 48.0;
                // Rows 27 to 38. The term t * 2 shifts the pattern with the row, which slants the
                // 32 stripe pairs.
                if (t > 0.55 && t < 0.8) col = (std::fmod(u * 32 + t * 2, 1.0) < 0.5) ? Rgb(0.9, 0.7, 0.1) : dark;
                // One dark column every 32 pixels, as many joints as the plinth has sides.
                if (std::fmod(u * 8, 1.0) < 0.02) col = col * 0.4;
            } else if (y < 144) {
                // column: panel joints and glowing conduits climbing it
                double t = (y - 48) / 96.0;
                // Distance from the nearest of six conduit centres, in units of their spacing.
                // Below 0.05 is about two pixels either way; the dark border ends past three. The
                // conduit at u = 0 continues across the seam.
                double conduit = std::fabs(std::fmod(u * 6 + 0.5, 1.0) - 0.5);
                if (conduit < 0.05) col = Mix(dark, glow, 0.6 + 0.4 * std::sin(t * 40));
                else if (conduit < 0.08) col = dark;
                // Every eighth row is darkened, and this comes after the conduits so that the
                // joints cross them too.
                if (std::fmod(t * 12, 1.0) < 0.06) col = col * 0.45;
            } else if (y < 176) {
                double t = (y - 144) / 32.0;
                col = Mix(steel * 1.2, glow, Ease((t - 0.5) * 2));
            } else if (x < 128) {
                // The 16 under the root scales distances by 4. The colour goes from white at the
                // centre to full glow at d = 2/3, about 43 pixels out.
                double d = std::sqrt((u - 0.25) * (u - 0.25) * 16 + (v - 0.84) * (v - 0.84) * 16);
                col = Mix(Rgb(1, 1, 1), glow, std::min(1.0, d * 1.5)) * (1.1 - 0.2 * grain);
            } else {
                // fins: riveted plate
                col = steel * 0.85 * (1 + 0.2 * grain);
                // Both conditions together leave one bright pixel in each square of 16 by 16.
                if (std::fmod(u * 16, 1.0) < 0.08 && std::fmod(v * 16, 1.0) < 0.08) col = Rgb(0.8, 0.8, 0.8);
            }
            c.At(x, y) = Clamp(col);
        }
    c.SaveJpeg(dataDir + "/jig/shieldgenerator.jpg", 90);
}

// ---- the ship ------------------------------------------------------------------------------

void MakeShip(const std::string& dataDir)
{
    MeshBuilder m;
    // fuselage from the nose (x = 205) back to the engines; the cross-section is an oval
    MeshBuilder::Lathe body;
    body._origin = Point3(205, 8, 0);
    body._axis = Point3(-1, 0, 0);
    body._sideA = Point3(0, 1, 0);
    body._sideB = Point3(0, 0, 1);
    body._sides = 14;
    // Distances count back from the nose: the last ring, at 385, lies at x = -180.
    body._rings = {R(0, 2, 2, -6), R(12, 12, 14, -4), R(35, 22, 26, -2), R(75, 31, 36), R(130, 36, 44), R(200, 37, 46),
                   R(270, 34, 42), R(330, 28, 34, 2), R(370, 22, 26, 4), R(385, 20, 23, 4)};
    body._capEnd = 4;
    m.AddLathe(body);
    // cockpit canopy
    MeshBuilder::Lathe canopy = body;
    // The canopy starts as a copy of the body for its axes, so its origin, sides, rings and caps
    // all have to be set again. The pods below do the same.
    canopy._origin = Point3(150, 30, 0);
    canopy._sides = 12;
    canopy._rings = {R(0, 2, 2), R(12, 9, 11), R(32, 13, 15), R(58, 11, 13), R(80, 4, 6)};
    canopy._capStart = 0;
    canopy._capEnd = 0;
    m.AddLathe(canopy);
    // engine pods either side
    for (int s = -1; s <= 1; s += 2) {
        MeshBuilder::Lathe pod = body;
        pod._origin = Point3(-30, 2, s * 64.0);
        pod._sides = 12;
        pod._rings = {R(0, 8, 8), R(8, 15, 15), R(40, 18, 18), R(130, 17, 17), R(160, 13, 13), R(165, 15, 15)};
        pod._capStart = 0;
        pod._capEnd = -6;   // recessed exhaust
        m.AddLathe(pod);
    }
    // swept wings through the fuselage, a tail fin, and landing legs down to the keel (y = -33)
    m.AddBevelledPrism(0, Point3(0, -2, 0), Point3(1, 0, 0), Point3(0, 0, 1),
                       {60, -35, 60, 35, -10, 175, -80, 185, -140, 120, -140, -120, -80, -185, -10, -175}, 4.5, 1.8,
                       0, 0, 1, 1);
    // The fin's pairs are x and y, whereas the wing outline above is x and z and covers both wings
    // in one piece.
    m.AddBevelledPrism(0, Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0),
                       {-95, 30, -178, 30, -200, 118, -168, 118}, 3.5, 1.4, 0, 0, 1, 1);
    const double legs[3][2] = {{120, 0}, {-60, 38}, {-60, -38}};
    for (const auto& leg : legs) {
        MeshBuilder::Lathe strut = Upright(leg[0], leg[1], 6, {R(-29, 3, 3), R(-8, 4, 4)}, false);
        m.AddLathe(strut);
        // The pad's top at -28.5 overlaps the strut's foot at -29, so no gap shows between them.
        MeshBuilder::Lathe pad = Upright(leg[0], leg[1], 8, {R(-33, 9, 9), R(-30, 9, 9), R(-28.5, 6, 6)}, false);
        pad._phase = -180 + 22.5;
        m.AddLathe(pad);
    }
    JIGWriter::Write(dataDir + "/jig/nave.jig", m, {Frame(m)});

    SkinCanvas c(256, 256);
    PaintReflection(c, [&](const Point3& r, double, double) {
        return Landscape(r, Rgb(0.75, 0.82, 0.9), Rgb(0.25, 0.42, 0.7), Rgb(0.35, 0.32, 0.28), 900) * Rgb(1, 1, 1).x;
    });
    // panel lines scribed across the metal
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            double n = SkinCanvas::Fbm(x / 20.0, y / 20.0, 3, 910);
            Rgb& p = c.At(x, y);
            p = Clamp(p * (0.92 + 0.1 * n));
            // Comes after the clamp, which is harmless because it only darkens.
            if (x % 32 == 0 || y % 40 == 0) p = p * 0.8;
        }
    c.SaveJpeg(dataDir + "/jig/nave.jpg", 90);
}

// ---- the title -----------------------------------------------------------------------------

// Block letters 16 wide and 40 high, as convex pieces (x, y pairs).
std::vector<std::vector<double>> LetterPieces(char letter)
{
    const std::vector<double> stem = {0, 0, 5, 0, 5, 40, 0, 40};
    auto bar = [](double x0, double y0, double x1, double y1) { return std::vector<double>{x0, y0, x1, y0, x1, y1, x0, y1}; };
    switch (letter) {
    case 'B':
        return {stem, bar(5, 35, 11, 40), bar(5, 17.5, 11, 22.5), bar(5, 0, 11, 5),
                {11, 20, 13, 20, 16, 23, 16, 37, 13, 40, 11, 40}, {11, 0, 13, 0, 16, 3, 16, 17, 13, 20, 11, 20}};
    case 'R':
        return {stem, bar(5, 35, 11, 40), bar(5, 17.5, 11, 22.5), {11, 17.5, 13, 17.5, 16, 20.5, 16, 37, 13, 40, 11, 40},
                {6.5, 17.5, 11.5, 17.5, 16, 0, 11, 0}};
    case 'E':
        return {stem, bar(5, 35, 16, 40), bar(5, 17.5, 13, 22.5), bar(5, 0, 16, 5)};
    case 'L':
        return {stem, bar(5, 0, 16, 5)};
    case 'I':
        return {bar(2, 35, 14, 40), bar(5.5, 5, 10.5, 35), bar(2, 0, 14, 5)};
    // Any letter without a case of its own also ends up here, so a new word may need new cases.
    default:   // X
        return {{0, 40, 5.5, 40, 16, 0, 10.5, 0}, {10.5, 40, 16, 40, 5.5, 0, 0, 0}};
    }
}

void MakeTitle(const std::string& dataDir)
{
    MeshBuilder m;
    const char* word = "BRELIX";
    // Runs parallel to m._vertices: entry v tells which letter vertex v belongs to, so each letter
    // can be moved on its own later.
    std::vector<int> letterOfVertex;
    std::vector<Point3> letterCenter;
    for (int k = 0; k < 6; ++k) {
        // Letters are 16 wide with gaps of 4.8, so the word is 5 * 20.8 + 16 = 120 wide.
        double x0 = k * 20.8;
        for (const std::vector<double>& piece : LetterPieces(word[k])) {
            int before = (int)m._vertices.size();
            m.AddBevelledPrism(0, Point3(x0, 15, 0), Point3(1, 0, 0), Point3(0, 1, 0), piece, 4.0, 1.3, 0, 0, 1, 1);
            for (int v = before; v < (int)m._vertices.size(); ++v)
                letterOfVertex.push_back(k);
        }
        // The middle of the letter: half its width of 16, and the base of 15 plus half its height
        // of 40.
        letterCenter.push_back(Point3(x0 + 8, 35, 0));
    }
    // frame 0: the word; 1: a ripple; 2: letters tumbling apart; 3: scattered far and wide
    Random rng(4242);
    std::vector<Rotation3> spin(6);
    std::vector<Point3> away(6);
    for (int k = 0; k < 6; ++k) {
        spin[k] = Rotation3::AboutX(rng.Range(-150, 150)) * Rotation3::AboutY(rng.Range(-170, 170)) *
                  Rotation3::AboutZ(rng.Range(-120, 120));
        // The (k - 2.5) * 25 term runs from -62.5 to 62.5, which tends to send each letter
        // outwards on its own side.
        away[k] = Point3(rng.Range(-90, 90) + (k - 2.5) * 25, rng.Range(-70, 70), rng.Range(-160, 40));
    }
    // Each frame starts as a full copy, because the triangles index the same vertices in every
    // frame. Frame 0 stays as it is.
    std::vector<std::vector<Point3>> frames(4, m._vertices);
    for (size_t v = 0; v < m._vertices.size(); ++v) {
        int k = letterOfVertex[v];
        // Taken relative to the centre, so that a letter turns about its own middle and not about
        // the model's origin.
        Point3 local = m._vertices[v] - letterCenter[k];
        double wave = std::sin(k * 1.1);
        // The phase changes with the letter: k = 0 has wave 0 and does not rise or tilt, while k =
        // 1 has 0.89, rises 3.6 and tilts about 10.7 degrees.
        frames[1][v] = letterCenter[k] + Point3(0, 4 * wave, 3 * std::cos(k * 1.1)) + Rotation3::AboutX(12 * wave) * local;
        Rotation3 half = Rotation3::AboutZ(40 * wave) * Rotation3::AboutY(60 * std::cos(k * 0.7));
        frames[2][v] = letterCenter[k] + away[k] * 0.45 + half * local;
        frames[3][v] = letterCenter[k] + away[k] + spin[k] * local;
    }
    JIGWriter::Write(dataDir + "/jig/brelix.jig", m, frames);

    // polished gold
    SkinCanvas c(256, 256);
    PaintReflection(c, [&](const Point3& r, double, double) {
        Rgb env = Landscape(r, Rgb(1.0, 0.95, 0.85), Rgb(0.45, 0.4, 0.55), Rgb(0.25, 0.12, 0.05), 950);
        // The tint keeps red, reduces green and cuts blue to about a third; the small offsets keep
        // dark reflections a warm brown instead of black.
        return Rgb(env.x * 1.0 + 0.08, env.y * 0.78 + 0.04, env.z * 0.35);
    });
    c.SaveJpeg(dataDir + "/jig/brelix.jpg", 90);
}

void GenerateJIGModels(const std::string& dataDir)
{
    MakeShield(dataDir);
    MakeGenerator(dataDir);
    MakeShip(dataDir);
    MakeTitle(dataDir);
}

// The generator is hidden in the unnamed namespace; this object carries the pointer to it out of
// here.
DataGroup jigModels("jig models", 70, GenerateJIGModels);

} // namespace
