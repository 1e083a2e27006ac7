// Height maps, base textures and detail textures of the three worlds.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "datagen/Color.h"
#include "datagen/DataGroup.h"
#include "datagen/FileWriter.h"
#include "datagen/Image.h"
#include "datagen/ImageWriter.h"
#include "datagen/LevelDesign.h"
#include "datagen/Noise.h"
#include "datagen/Parallel.h"
#include "datagen/Random.h"

namespace {

const int N = kMapSide;
const float kCell = static_cast<float>(kTerrainSize) / kMapSide; // 20 world units
// Grid coordinate of the world origin: (0 − (−2570)) / 20.
const float kCentre = 128.5f;
// Flat within this many cells of the origin (320 units), blended out over the next 14.
const float kPlateauCells = 16.0f;
const float kPlateauBlend = 14.0f;

// Heights in world units relative to the landing plateau (y = −20).
struct HeightField {
    std::vector<float> _h;
    HeightField() : _h(N * N, 0.0f) {}
    float& At(int i, int j) { return _h[i + j * N]; }
    float At(int i, int j) const { return _h[i + j * N]; }
    float Sample(float u, float v) const
    {
        u = Clamp(u, 0.0f, N - 1.001f);
        v = Clamp(v, 0.0f, N - 1.001f);
        int i = static_cast<int>(u), j = static_cast<int>(v);
        float fu = u - i, fv = v - j;
        float a = Lerp(At(i, j), At(i + 1, j), fu);
        float b = Lerp(At(i, j + 1), At(i + 1, j + 1), fu);
        return Lerp(a, b, fv);
    }
};

float CentreDistance(float i, float j)
{
    return std::sqrt((i - kCentre) * (i - kCentre) + (j - kCentre) * (j - kCentre));
}

// 0 on the plateau, 1 where the natural ground takes over.
float PlateauWeight(float i, float j)
{
    return SmoothStep(kPlateauCells, kPlateauCells + kPlateauBlend, CentreDistance(i, j));
}

// Droplet erosion: each drop runs downhill, picks up soil where it speeds up and drops it
// where it slows down, which cuts gullies and fills valley floors.
void Erode(HeightField& field, unsigned seed, int drops, float strength)
{
    Random rng(seed);
    for (int d = 0; d < drops; ++d) {
        float x = rng.Range(1.0f, N - 2.0f), y = rng.Range(1.0f, N - 2.0f);
        float dx = 0, dy = 0, speed = 1.0f, water = 1.0f, sediment = 0.0f;
        for (int step = 0; step < 48; ++step) {
            int i = static_cast<int>(x), j = static_cast<int>(y);
            if (i < 1 || j < 1 || i >= N - 2 || j >= N - 2)
                break;
            float fx = x - i, fy = y - j;
            float h00 = field.At(i, j), h10 = field.At(i + 1, j), h01 = field.At(i, j + 1),
                  h11 = field.At(i + 1, j + 1);
            float gx = Lerp(h10 - h00, h11 - h01, fy);
            float gy = Lerp(h01 - h00, h11 - h10, fx);
            float hHere = Lerp(Lerp(h00, h10, fx), Lerp(h01, h11, fx), fy);
            dx = dx * 0.3f - gx * 0.7f;
            dy = dy * 0.3f - gy * 0.7f;
            float len = std::sqrt(dx * dx + dy * dy);
            if (len < 1e-4f)
                break;
            dx /= len;
            dy /= len;
            float nx = x + dx, ny = y + dy;
            if (nx < 1 || ny < 1 || nx >= N - 2 || ny >= N - 2)
                break;
            float hNext = field.Sample(nx, ny);
            float drop = hHere - hNext;
            float capacity = std::fmax(drop, 0.05f) * speed * water * 4.0f;
            float change;
            if (sediment > capacity || drop < 0) {
                change = drop < 0 ? std::fmin(-drop, sediment) : (sediment - capacity) * 0.3f;
                sediment -= change;
            } else {
                change = -std::fmin((capacity - sediment) * 0.3f * strength, drop);
                sediment -= change;
            }
            // Spread the change over the four corners of the cell.
            field.At(i, j) += change * (1 - fx) * (1 - fy);
            field.At(i + 1, j) += change * fx * (1 - fy);
            field.At(i, j + 1) += change * (1 - fx) * fy;
            field.At(i + 1, j + 1) += change * fx * fy;
            speed = std::sqrt(std::fmax(speed * speed + drop * 0.05f, 0.01f));
            water *= 0.97f;
            x = nx;
            y = ny;
        }
    }
}

// Talus slumping: slopes steeper than maxStep per cell give soil to their lower neighbour.
void Slump(HeightField& field, float maxStep, int passes)
{
    for (int p = 0; p < passes; ++p) {
        HeightField next = field;
        for (int j = 1; j < N - 1; ++j)
            for (int i = 1; i < N - 1; ++i) {
                const int di[4] = {1, -1, 0, 0}, dj[4] = {0, 0, 1, -1};
                for (int k = 0; k < 4; ++k) {
                    float diff = field.At(i, j) - field.At(i + di[k], j + dj[k]);
                    if (diff > maxStep) {
                        float move = (diff - maxStep) * 0.12f;
                        next.At(i, j) -= move;
                        next.At(i + di[k], j + dj[k]) += move;
                    }
                }
            }
        field = next;
    }
}

// 0 inside the ±1000 square where shields and power-ups fall (gentle ground only), 1 outside.
float OuterMask(float x, float z)
{
    // A rounded square (superellipse) that still holds the whole ±1000 square.
    float d = std::pow(std::pow(std::fabs(x), 6.0f) + std::pow(std::fabs(z), 6.0f), 1.0f / 6.0f);
    return SmoothStep(0.46f, 0.58f, d);
}

// Level 1: rolling meadows in a bowl of snow-capped mountains, a few lakes.
void ShapeValley(HeightField& f, const Noise& n)
{
    ParallelFor(N, [&](int j) {
        for (int i = 0; i < N; ++i) {
            float x = (i - kCentre) / kCentre, z = (j - kCentre) / kCentre;
            float r = std::sqrt(x * x + z * z);
            float warp = n.Fbm2(x * 2.0f + 7.0f, z * 2.0f - 3.0f, 3) * 0.25f;
            float hills = n.Fbm2(x * 3.0f + warp, z * 3.0f - warp, 6);
            float hillAmp = Lerp(95.0f, 220.0f, SmoothStep(0.3f, 0.75f, r));
            float ridge = n.Ridged2(x * 2.2f + warp * 2.0f, z * 2.2f, 6);
            float mountainMask = SmoothStep(0.55f, 1.05f, r + 0.25f * n.Fbm2(x * 1.5f + 11.0f, z * 1.5f, 3));
            float h = hills * hillAmp + 35.0f * SmoothStep(0.2f, 0.6f, r);
            // Massifs and saddles: the range rises to tall snowy groups and sinks to low
            // passes between them, instead of a ring of peaks of one height.
            float massif = n.Fbm2(x * 1.3f - 4.0f, z * 1.3f + 9.0f, 3) * 0.5f + 0.5f;
            float rangeScale = 0.35f + 0.75f * SmoothStep(0.25f, 0.75f, massif);
            h += mountainMask * OuterMask(x, z) * (std::pow(ridge, 1.4f) * 1050.0f * rangeScale + 80.0f);
            f.At(i, j) = h;
        }
    });
}

const float kLakeLevel = -50.0f;

// Hollows for two lakes in the meadows, dug after the erosion has settled the soil (which
// would fill them), later flooded flat at kLakeLevel. Each is two overlapping lobes in
// warped coordinates, so that the shore winds instead of drawing a circle.
void CarveLakes(HeightField& f, const Noise& n)
{
    struct Lobe {
        float _x, _z, _rx, _rz;
    };
    const Lobe lobes[4] = {{-0.56f, -0.20f, 0.13f, 0.09f}, {-0.49f, -0.29f, 0.08f, 0.07f},
                           {0.30f, 0.61f, 0.10f, 0.11f}, {0.39f, 0.56f, 0.07f, 0.06f}};
    ParallelFor(N, [&](int j) {
        for (int i = 0; i < N; ++i) {
            float x = (i - kCentre) / kCentre, z = (j - kCentre) / kCentre;
            float wx = x + n.Fbm2(x * 9.0f + 2.0f, z * 9.0f, 3) * 0.035f;
            float wz = z + n.Fbm2(x * 9.0f, z * 9.0f + 8.0f, 3) * 0.035f;
            // The lobes merge smoothly (a sum of bumps), so that no waist pinches between them.
            float sum = 0.0f;
            for (const Lobe& l : lobes) {
                float dx = (wx - l._x) / l._rx, dz = (wz - l._z) / l._rz;
                sum += std::exp(-(dx * dx + dz * dz));
            }
            float d = std::sqrt(std::fmax(0.0f, -std::log(std::fmax(sum, 1e-6f))));
            // A bowl deepest in the middle, blended into the meadow over a wide gentle shore.
            float bed = kLakeLevel - 40.0f * SmoothStep(1.0f, 0.2f, d);
            // Never cut into the foot of a mountain: that would leave a dark wall over the water.
            float h = f.At(i, j);
            f.At(i, j) = Lerp(h, bed, SmoothStep(1.7f, 0.6f, d) * SmoothStep(240.0f, 110.0f, h));
        }
    });
}

// 0 on the canyon floor round the camp, 1 where the mesas may stand: a rounded outline with
// bays and capes, that never reaches into the ±1000 square (its corners lie at 0.49 of the
// 3-norm, the outline starts beyond 0.5).
float CanyonOpen(float x, float z, const Noise& n)
{
    float d = std::cbrt(std::pow(std::fabs(x), 3.0f) + std::pow(std::fabs(z), 3.0f));
    float bays = Saturate(n.Fbm2(x * 1.8f + 21.0f, z * 1.8f - 7.0f, 4) * 0.7f + 0.5f);
    float start = 0.5f + 0.2f * bays;
    return SmoothStep(start, start + 0.1f, d);
}

// Level 2: a sand floor between flat-topped red mesas in three tiers, cut by dry washes.
void ShapeCanyon(HeightField& f, const Noise& n)
{
    ParallelFor(N, [&](int j) {
        for (int i = 0; i < N; ++i) {
            float x = (i - kCentre) / kCentre, z = (j - kCentre) / kCentre;
            float r = std::sqrt(x * x + z * z);
            float warp = n.Fbm2(x * 1.7f - 5.0f, z * 1.7f + 2.0f, 3) * 0.35f;
            float open = CanyonOpen(x, z, n);
            // Broad rock masses that grow towards the rim; where they cross a threshold a cliff
            // stands, and between thresholds the top stays flat.
            float mass = n.Fbm2(x * 2.2f + warp, z * 2.2f - warp, 5) * 0.5f + 0.5f;
            mass = (mass + 0.2f * SmoothStep(0.6f, 1.2f, r)) * open - 0.3f * (1.0f - open);
            auto tier = [&](float t) { return SmoothStep(t, t + 0.022f, mass); };
            float rock = tier(0.56f) * 170.0f + tier(0.68f) * 130.0f + tier(0.80f) * 120.0f;
            // Caps weather a little, never into ridges.
            rock += (n.Fbm2(x * 12.0f, z * 12.0f, 3) * 0.5f + 0.5f) * 10.0f * tier(0.56f);
            float h = rock;
            // Dunes on the canyon floor.
            h += (n.Fbm2(x * 9.0f, z * 4.0f + warp, 4) * 0.5f + 0.5f) * 28.0f * (1.0f - tier(0.56f));
            // Washes: narrow winding channels across the floor between the mesas.
            float channel = 1.0f - std::fabs(n.Perlin2(x * 2.2f + warp, z * 2.2f - 13.0f));
            h -= SmoothStep(0.88f, 0.99f, channel) * 60.0f * open * (1.0f - tier(0.56f));
            f.At(i, j) = h - 20.0f;
        }
    });
}

// Distance from the volcano's vent in map units (the map spans −1 … 1), through a warp that
// gives the cone and its lava lake a ragged outline; the height map and the painter share it.
float CraterDistance(float x, float z, const Noise& n)
{
    float vx = x + 0.70f + n.Fbm2(x * 7.0f + 3.0f, z * 7.0f, 3) * 0.03f + n.Fbm2(x * 30.0f, z * 30.0f + 1.0f, 2) * 0.012f;
    float vz = z - 0.68f + n.Fbm2(x * 7.0f, z * 7.0f - 6.0f, 3) * 0.03f + n.Fbm2(x * 30.0f - 4.0f, z * 30.0f, 2) * 0.012f;
    return std::sqrt(vx * vx + vz * vz);
}

// Level 3: black basalt flats, jagged ridges, a smoking volcano and lava in the lowlands.
void ShapeVolcano(HeightField& f, const Noise& n)
{
    ParallelFor(N, [&](int j) {
        for (int i = 0; i < N; ++i) {
            float x = (i - kCentre) / kCentre, z = (j - kCentre) / kCentre;
            float r = std::sqrt(x * x + z * z);
            float warp = n.Fbm2(x * 2.5f + 1.0f, z * 2.5f + 4.0f, 3) * 0.3f;
            float ridges = n.Ridged2(x * 3.0f + warp, z * 3.0f - warp, 7, 2.1f, 0.55f);
            float rough = n.Fbm2(x * 6.0f, z * 6.0f, 5);
            float mask = SmoothStep(0.35f, 0.85f, r + 0.2f * n.Fbm2(x * 1.3f - 9.0f, z * 1.3f, 3));
            float h = rough * 30.0f + mask * OuterMask(x, z) * (std::pow(ridges, 2.0f) * 900.0f - 60.0f);
            // The volcano: a cone with a crater, far to the north-west.
            float vr = CraterDistance(x, z, n);
            float cone = std::fmax(0.0f, 1.0f - vr / 0.36f);
            h += std::pow(cone, 1.6f) * 1250.0f;
            h -= SmoothStep(0.05f, 0.0f, vr) * 260.0f;
            // Lava basins between the flats and the ridges.
            float basin = std::exp(-((x - 0.62f) * (x - 0.62f) + (z + 0.05f) * (z + 0.05f)) / 0.02f) +
                          std::exp(-((x + 0.05f) * (x + 0.05f) + (z + 0.66f) * (z + 0.66f)) / 0.015f);
            h -= basin * 170.0f;
            f.At(i, j) = h;
        }
    });
}

void FlattenPlateau(HeightField& f, float innerScale)
{
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) {
            float w = PlateauWeight(static_cast<float>(i), static_cast<float>(j));
            f.At(i, j) *= w;
        }
    // Gentle ground within ±1000 units: squeeze the heights there towards the plateau.
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) {
            float d = std::fmax(std::fabs(i - kCentre), std::fabs(j - kCentre));
            float s = Lerp(innerScale, 1.0f, SmoothStep(45.0f, 62.0f, d));
            f.At(i, j) *= s;
        }
}

// Cover in the field round the camp: knolls and hollows of the given height, so that an
// enemy's shot, which leaves from its feet and dies 20 units under the surface, rarely finds
// a player across them. None on the ship's plateau nor on the landing ground at (250, 250),
// and none beyond the field where the natural ground takes over.
void AddCover(HeightField& f, const Noise& n, float height)
{
    ParallelFor(N, [&](int j) {
        for (int i = 0; i < N; ++i) {
            float wx = (i - kCentre) * kCell, wz = (j - kCentre) * kCell;
            float x = wx / (kCentre * kCell), z = wz / (kCentre * kCell);
            float plateau = SmoothStep(325.0f, 470.0f, std::sqrt(wx * wx + wz * wz));
            float landing = SmoothStep(110.0f, 230.0f, std::fmax(std::fabs(wx - 250.0f), std::fabs(wz - 250.0f)));
            float d = std::pow(std::pow(std::fabs(x), 6.0f) + std::pow(std::fabs(z), 6.0f), 1.0f / 6.0f);
            float field = SmoothStep(0.44f, 0.38f, d);
            float warp = n.Fbm2(x * 3.0f - 17.0f, z * 3.0f + 5.0f, 2) * 0.3f;
            float knolls = std::tanh(n.Fbm2(x * 7.0f + warp + 31.0f, z * 7.0f - warp - 12.0f, 2) * 2.2f);
            f.At(i, j) += height * plateau * landing * field * knolls;
        }
    });
}

// Bytes of the raw file, and the field set to exactly what the bytes say.
std::vector<unsigned char> Quantise(HeightField& f, const LevelDesign& level)
{
    float scale = level._height / 255.0f;
    std::vector<unsigned char> bytes(N * N);
    for (int k = 0; k < N * N; ++k) {
        float b = level._plateauByte + f._h[k] / scale;
        int v = static_cast<int>(std::lround(b));
        v = v < 0 ? 0 : (v > 255 ? 255 : v);
        bytes[k] = static_cast<unsigned char>(v);
    }
    // The plateau is flat to the byte.
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i)
            if (CentreDistance(static_cast<float>(i), static_cast<float>(j)) <= kPlateauCells + 1.0f)
                bytes[i + j * N] = static_cast<unsigned char>(level._plateauByte);
    for (int k = 0; k < N * N; ++k) {
        float exact = (bytes[k] - level._plateauByte) * scale;
        // Keep the smooth field for shading, but never more than half a step from the bytes.
        f._h[k] = Clamp(f._h[k], exact - scale * 0.5f, exact + scale * 0.5f);
    }
    return bytes;
}

// Light reaching each grid point: 1 in the open, towards 0 in the shadow of a ridge.
// The penumbra widens with the distance to the occluder, as under a real sun's disc, so that a
// low sun's long shadows fade out instead of blacking out half a plain.
std::vector<float> SunShadow(const HeightField& f, const Vec3& sun)
{
    std::vector<float> light(N * N, 1.0f);
    float horiz = std::sqrt(sun._x * sun._x + sun._z * sun._z);
    float sx = sun._x / horiz, sz = sun._z / horiz;
    float rise = kCell * sun._y / horiz; // ray climb per cell travelled
    ParallelFor(N, [&](int j) {
        for (int i = 0; i < N; ++i) {
            float h0 = f.At(i, j) + 2.0f, worst = 0.0f;
            for (int s = 1; s < 160; ++s) {
                float u = i + sx * s, v = j + sz * s;
                if (u < 0 || v < 0 || u > N - 1 || v > N - 1)
                    break;
                float above = f.Sample(u, v) - (h0 + rise * s);
                float cover = SmoothStep(0.0f, 30.0f + 4.0f * s, above);
                if (cover > worst)
                    worst = cover;
            }
            light[i + j * N] = 1.0f - worst;
        }
    });
    return light;
}

// Cavities (lower than their surroundings) come out darker: cheap ambient occlusion.
std::vector<float> Cavity(const HeightField& f)
{
    std::vector<float> cav(N * N, 0.0f);
    const int R = 4;
    ParallelFor(N, [&](int j) {
        for (int i = 0; i < N; ++i) {
            float sum = 0.0f;
            int count = 0;
            for (int dj = -R; dj <= R; ++dj)
                for (int di = -R; di <= R; ++di) {
                    int a = i + di, b = j + dj;
                    if (a < 0 || b < 0 || a >= N || b >= N)
                        continue;
                    sum += f.At(a, b);
                    ++count;
                }
            cav[i + j * N] = f.At(i, j) - sum / count;
        }
    });
    return cav;
}

float SampleGrid(const std::vector<float>& g, float u, float v)
{
    u = Clamp(u, 0.0f, N - 1.001f);
    v = Clamp(v, 0.0f, N - 1.001f);
    int i = static_cast<int>(u), j = static_cast<int>(v);
    float fu = u - i, fv = v - j;
    float a = Lerp(g[i + j * N], g[i + 1 + j * N], fu);
    float b = Lerp(g[i + (j + 1) * N], g[i + 1 + (j + 1) * N], fu);
    return Lerp(a, b, fv);
}

struct Surface {
    float _height; // world units above the plateau
    float _slope;  // 0 flat … 1 vertical
    Vec3 _normal;
    float _x, _z;  // world position
    float _cavity;
    float _plateau; // 1 on the landing plateau
    float _depth;   // water depth over the lake bed, 0 on land
};

// The landing pad at the camp: a worn apron of packed ground, a ring of painted dashes round
// the ship and four beacon pads on the axes. Returns the apron's coverage (0 … 1) and the
// paint's in *paint, both already faded by wear.
float LandingPad(float wx, float wz, const Noise& n, float* paint, float* beacon)
{
    float r = std::sqrt(wx * wx + wz * wz);
    float a = std::atan2(wz, wx);
    float wear = n.Fbm2(wx * 0.03f + 5.0f, wz * 0.03f, 3) * 0.5f + 0.5f;
    float edge = n.Fbm2(wx * 0.01f, wz * 0.01f - 4.0f, 3) * 24.0f;
    float apron = SmoothStep(310.0f + edge, 280.0f + edge, r);
    // Sixteen dashes on the ring, each with square ends.
    float along = a / 6.2831853f * 16.0f;
    float inDash = std::fabs(along - std::floor(along) - 0.5f);
    float dash = SmoothStep(0.30f, 0.24f, inDash) * SmoothStep(10.0f, 6.0f, std::fabs(r - 250.0f));
    // The beacons.
    float best = 1e9f;
    for (int k = 0; k < 4; ++k) {
        float ba = k * 1.5707963f; // on the axes, clear of the view from the start point
        float dx = wx - 276.0f * std::cos(ba), dz = wz - 276.0f * std::sin(ba);
        best = std::fmin(best, dx * dx + dz * dz);
    }
    *beacon = SmoothStep(10.0f, 6.0f, std::sqrt(best));
    *paint = dash * (0.4f + 0.3f * SmoothStep(0.2f, 0.6f, wear));
    return apron * (0.6f + 0.4f * wear);
}

Color PaintValley(const Surface& s, const Noise& n)
{
    float x = s._x * 0.01f, z = s._z * 0.01f;
    float patch = n.Fbm2(x * 0.35f, z * 0.35f, 5) * 0.5f + 0.5f;
    float grain = n.Fbm2(x * 4.0f, z * 4.0f, 3);
    Color grassA = Rgb(86, 118, 48), grassB = Rgb(128, 140, 64), grassC = Rgb(56, 84, 40);
    Color grass = Mix(Mix(grassC, grassA, SmoothStep(0.2f, 0.55f, patch)), grassB, SmoothStep(0.55f, 0.85f, patch));
    grass = grass.Scaled(0.9f + 0.2f * grain);
    // Wild flowers: tiny warm specks on the meadows.
    float speck = n.Perlin2(x * 22.0f, z * 22.0f);
    if (speck > 0.55f && patch > 0.45f)
        grass = Mix(grass, Rgb(214, 196, 92), 0.5f);
    Color dirt = Mix(Rgb(118, 96, 66), Rgb(92, 78, 58), grain * 0.5f + 0.5f);
    Color rock = Mix(Rgb(112, 108, 100), Rgb(84, 80, 76), n.Fbm2(x * 1.5f, z * 6.0f, 4) * 0.5f + 0.5f);
    Color snow = Mix(Rgb(236, 240, 246), Rgb(206, 214, 228), grain * 0.5f + 0.5f);

    float edgeNoise = n.Fbm2(x * 0.8f, z * 0.8f, 4) * 40.0f;
    Color c = grass;
    c = Mix(c, dirt, SmoothStep(0.28f, 0.42f, s._slope + grain * 0.05f));
    c = Mix(c, rock, SmoothStep(0.40f, 0.55f, s._slope + grain * 0.06f) + SmoothStep(420.0f, 520.0f, s._height + edgeNoise) * 0.6f);
    float snowLine = SmoothStep(560.0f, 640.0f, s._height + edgeNoise * 2.0f) * (1.0f - SmoothStep(0.55f, 0.75f, s._slope));
    c = Mix(c, snow, snowLine);
    // Woods on the gentle slopes between the meadows and the rock.
    float woods = SmoothStep(0.56f, 0.68f, n.Fbm2(x * 0.22f + 3.0f, z * 0.22f, 4) * 0.5f + 0.5f) *
                  SmoothStep(0.42f, 0.3f, s._slope) * SmoothStep(4.0f, 24.0f, s._height) *
                  SmoothStep(460.0f, 380.0f, s._height) * (1.0f - s._plateau);
    float crowns = n.Perlin2(x * 26.0f, z * 26.0f) * 0.5f + 0.5f;
    Color trees = Mix(Rgb(24, 52, 26), Rgb(58, 92, 40), SmoothStep(0.35f, 0.75f, crowns));
    c = Mix(c, trees, woods);
    // Shores: a band of dry mud and reeds, then wet dark mud at the waterline.
    float shoreNoise = n.Fbm2(x * 3.0f + 9.0f, z * 3.0f, 3) * 5.0f;
    float above = s._height - kLakeLevel + shoreNoise;
    Color mud = Mix(Rgb(112, 100, 72), Rgb(134, 124, 90), grain * 0.5f + 0.5f);
    Color reeds = Mix(Rgb(88, 104, 52), Rgb(120, 118, 64), crowns);
    c = Mix(c, Mix(mud, reeds, SmoothStep(0.2f, 0.6f, patch) * 0.6f), SmoothStep(22.0f, 8.0f, above) * 0.85f);
    c = Mix(c, Mix(Rgb(84, 76, 56), Rgb(100, 92, 68), grain * 0.5f + 0.5f), SmoothStep(5.0f, 1.0f, above) * 0.6f);
    // Water: the bed shows through the shallows, darker and bluer towards the middle.
    if (s._depth > 0.0f) {
        float ripple = n.Fbm2(x * 6.0f, z * 6.0f, 3) * 0.5f + 0.5f;
        Color shallow = Mix(Rgb(74, 104, 84), Rgb(86, 116, 100), ripple);
        Color deep = Mix(Rgb(26, 56, 86), Rgb(36, 70, 102), ripple);
        Color waterColour = Mix(shallow, deep, SmoothStep(4.0f, 60.0f, s._depth));
        c = Mix(c, waterColour, SmoothStep(0.0f, 5.0f, s._depth) * 0.95f);
    }
    float paint, beacon;
    float apron = LandingPad(s._x, s._z, n, &paint, &beacon);
    c = Mix(c, Mix(dirt, Rgb(150, 140, 120), 0.4f), s._plateau * (0.25f + 0.2f * grain));
    c = Mix(c, Mix(Rgb(128, 122, 104), Rgb(108, 104, 92), grain * 0.5f + 0.5f), apron * 0.75f);
    c = Mix(c, Rgb(226, 214, 170), paint * 0.8f);
    c = Mix(c, Mix(Rgb(90, 92, 96), Rgb(240, 170, 60), SmoothStep(0.6f, 1.0f, beacon)), beacon);
    return c;
}

Color PaintCanyon(const Surface& s, const Noise& n)
{
    float x = s._x * 0.01f, z = s._z * 0.01f;
    float grain = n.Fbm2(x * 5.0f, z * 5.0f, 3);
    float ripple = std::sin((x * 7.0f + n.Fbm2(x, z, 3) * 4.0f) * 3.0f) * 0.5f + 0.5f;
    Color sand = Mix(Rgb(214, 164, 104), Rgb(196, 138, 84), ripple * 0.6f + grain * 0.2f);
    // Rock strata: colour bands by height, wavy through noise.
    float band = s._height * 0.045f + n.Fbm2(x * 0.6f, z * 0.6f, 3) * 2.0f;
    float b1 = std::sin(band) * 0.5f + 0.5f, b2 = std::sin(band * 2.7f + 1.0f) * 0.5f + 0.5f;
    Color rock = Mix(Rgb(150, 64, 38), Rgb(186, 98, 56), b1);
    rock = Mix(rock, Rgb(112, 52, 36), b2 * 0.5f);
    rock = Mix(rock, Rgb(214, 170, 120), SmoothStep(0.85f, 0.95f, b2) * 0.6f);
    rock = rock.Scaled(0.9f + 0.15f * grain);
    Color top = Mix(Rgb(168, 92, 54), Rgb(140, 86, 56), grain * 0.5f + 0.5f);
    // Dry scrub on the mesa tops and the floor.
    float scrub = n.Perlin2(x * 18.0f, z * 18.0f);
    Color c = sand;
    c = Mix(c, top, SmoothStep(120.0f, 150.0f, s._height));
    c = Mix(c, rock, SmoothStep(0.22f, 0.40f, s._slope + grain * 0.05f));
    if (scrub > 0.5f && s._slope < 0.25f)
        c = Mix(c, Rgb(96, 92, 50), 0.45f);
    // Dark wash beds.
    c = Mix(c, Rgb(150, 110, 76), SmoothStep(-40.0f, -70.0f, s._height) * 0.7f);
    float paint, beacon;
    float apron = LandingPad(s._x, s._z, n, &paint, &beacon);
    c = Mix(c, Mix(sand, Rgb(120, 110, 100), 0.35f), s._plateau * 0.5f);
    c = Mix(c, Mix(Rgb(150, 118, 92), Rgb(128, 102, 82), grain * 0.5f + 0.5f), apron * 0.7f);
    c = Mix(c, Rgb(236, 222, 190), paint * 0.75f);
    c = Mix(c, Mix(Rgb(80, 76, 74), Rgb(250, 120, 60), SmoothStep(0.6f, 1.0f, beacon)), beacon);
    return c;
}

Color PaintVolcano(const Surface& s, const Noise& n, float* glow)
{
    float x = s._x * 0.01f, z = s._z * 0.01f;
    float grain = n.Fbm2(x * 5.0f, z * 5.0f, 3);
    Color basalt = Mix(Rgb(46, 42, 44), Rgb(30, 28, 32), n.Fbm2(x * 1.2f, z * 1.2f, 4) * 0.5f + 0.5f);
    basalt = basalt.Scaled(0.85f + 0.3f * grain);
    Color ash = Mix(Rgb(92, 88, 90), Rgb(70, 66, 70), grain * 0.5f + 0.5f);
    Color ice = Mix(Rgb(170, 190, 210), Rgb(130, 150, 180), grain * 0.5f + 0.5f);
    Color c = Mix(basalt, ash, SmoothStep(0.35f, 0.1f, s._slope) * 0.55f * (n.Fbm2(x * 0.5f, z * 0.5f, 3) * 0.5f + 0.5f));
    // Frost on the high crests, but none on the warm flanks of the volcano.
    float vr = CraterDistance(s._x / 2570.0f, s._z / 2570.0f, n);
    float warm = SmoothStep(0.42f, 0.22f, vr);
    c = Mix(c, ice, SmoothStep(520.0f, 640.0f, s._height) * SmoothStep(0.6f, 0.3f, s._slope) * (1.0f - warm));
    // Sulphur and ash streaks on the cone.
    c = Mix(c, Mix(Rgb(96, 86, 70), Rgb(128, 112, 70), grain * 0.5f + 0.5f),
            warm * 0.35f * SmoothStep(0.2f, 0.7f, n.Fbm2(x * 3.0f, z * 3.0f + 5.0f, 4) * 0.5f + 0.5f));
    // Lava: the basins, cracks in the flats and the crater's lake, whose edge frays.
    float crack = 1.0f - std::fabs(n.Fbm2(x * 0.45f, z * 0.45f, 3));
    float lava = SmoothStep(-55.0f, -75.0f, s._height + n.Fbm2(x * 3.0f, z * 3.0f, 3) * 6.0f);
    lava = std::fmax(lava, SmoothStep(0.975f, 0.995f, crack) * SmoothStep(0.35f, 0.1f, s._slope) *
                               (1.0f - s._plateau));
    float fray = n.Fbm2(x * 2.0f, z * 2.0f, 3) * 0.014f; // x, z are in hundreds of units here
    lava = std::fmax(lava, SmoothStep(0.046f, 0.036f, vr + fray));
    // Three tongues of lava that spilled over the crater's lip and run down the cone.
    {
        float cx = s._x / 2570.0f + 0.70f, cz = s._z / 2570.0f - 0.68f;
        float angle = std::atan2(cz, cx) + n.Fbm2(x * 0.6f, z * 0.6f, 3) * 0.5f;
        const float tongues[3] = {-0.6f, 0.9f, 2.6f};
        for (float t : tongues) {
            float da = std::remainder(angle - t, 6.2831853f);
            float across = std::fabs(da) * vr * 2570.0f; // world units from the tongue's middle
            float width = 34.0f * SmoothStep(0.26f, 0.04f, vr) + 8.0f;
            // Hot by the lip, crusting over as it cools further down.
            lava = std::fmax(lava, SmoothStep(width, width * 0.2f, across) * SmoothStep(0.03f, 0.05f, vr) *
                                       SmoothStep(0.22f, 0.05f, vr + fray));
        }
    }
    // A floating crust of dark plates, with the melt glowing in the seams between them.
    float seams = n.CellEdges2Tiled(x * 4.0f, z * 4.0f, 4096);
    float crust = SmoothStep(0.04f, 0.16f, seams) * (n.Fbm2(x * 1.5f, z * 1.5f, 2) * 0.35f + 0.55f);
    float heat = n.Fbm2(x * 2.0f, z * 2.0f, 4) * 0.5f + 0.5f;
    Color molten = Mix(Rgb(200, 44, 8), Rgb(255, 176, 44), heat);
    Color surface = Mix(molten, Mix(Rgb(52, 20, 14), Rgb(90, 30, 12), heat), crust * SmoothStep(0.5f, 1.0f, lava));
    // Rock near the melt glows dull red: round the crater and just above the basins.
    float halo = std::fmax(SmoothStep(0.075f, 0.04f, vr), SmoothStep(-38.0f, -56.0f, s._height) * 0.7f);
    c = Mix(c, Rgb(110, 34, 14), halo * 0.45f * (1.0f - lava));
    *glow = std::fmax(lava * (1.0f - 0.5f * crust * SmoothStep(0.5f, 1.0f, lava)), halo * 0.5f);
    c = Mix(c, Mix(Rgb(60, 22, 14), surface, SmoothStep(0.2f, 0.9f, lava)), SmoothStep(0.0f, 0.4f, lava));
    float paint, beacon;
    float apron = LandingPad(s._x, s._z, n, &paint, &beacon);
    c = Mix(c, Rgb(64, 62, 66), s._plateau * 0.45f);
    c = Mix(c, Mix(Rgb(74, 72, 78), Rgb(58, 56, 62), grain * 0.5f + 0.5f), apron * 0.8f);
    c = Mix(c, Rgb(150, 156, 164), paint * 0.6f);
    c = Mix(c, Mix(Rgb(50, 52, 60), Rgb(120, 200, 255), SmoothStep(0.6f, 1.0f, beacon)), beacon);
    *glow = std::fmax(*glow, SmoothStep(0.6f, 1.0f, beacon));
    return c;
}

// The base texture: each pixel samples the field where the terrain's texture coordinates put
// it (s = i / N, t = −j / N, and a JPEG's top row lies at t = 0).
Image PaintBase(const HeightField& f, const HeightField* bed, const LevelDesign& level, const Noise& n)
{
    const int S = 1024;
    Image img(S, S, 3);
    std::vector<float> shadow = SunShadow(f, level._sunDirection);
    std::vector<float> cavity = Cavity(f);
    Vec3 sun = level._sunDirection.Normalized();
    Color sunColour, ambient;
    switch (level._number) {
    case 1: sunColour = Rgb(255, 246, 226); ambient = Rgb(120, 140, 170); break;
    case 2: sunColour = Rgb(255, 190, 130); ambient = Rgb(120, 90, 110); break;
    default: sunColour = Rgb(160, 180, 230); ambient = Rgb(96, 84, 110); break;
    }
    ParallelFor(S, [&](int py) {
        for (int px = 0; px < S; ++px) {
            float u = (px + 0.5f) / S * N;
            float v = N * (1.0f - (py + 0.5f) / S);
            Surface s;
            s._height = f.Sample(u, v);
            float dx = (f.Sample(u + 0.5f, v) - f.Sample(u - 0.5f, v)) / kCell;
            float dz = (f.Sample(u, v + 0.5f) - f.Sample(u, v - 0.5f)) / kCell;
            s._normal = Vec3(-dx, 1.0f, -dz).Normalized();
            s._slope = Saturate(std::sqrt(dx * dx + dz * dz) * 0.6f);
            s._x = -kTerrainSize * 0.5f + u * kCell;
            s._z = -kTerrainSize * 0.5f + v * kCell;
            s._cavity = SampleGrid(cavity, u, v);
            s._plateau = 1.0f - PlateauWeight(u, v);
            s._depth = bed ? std::fmax(0.0f, kLakeLevel - bed->Sample(u, v)) : 0.0f;
            float glow = 0.0f;
            Color albedo;
            if (level._number == 1)
                albedo = PaintValley(s, n);
            else if (level._number == 2)
                albedo = PaintCanyon(s, n);
            else
                albedo = PaintVolcano(s, n, &glow);
            float diffuse = std::fmax(0.0f, s._normal.Dot(sun)) * SampleGrid(shadow, u, v);
            float occlusion = Clamp(1.0f + s._cavity * 0.012f, 0.55f, 1.15f);
            Color light = (ambient * 0.55f + sunColour * (diffuse * 0.95f)) * occlusion;
            Color c = albedo.Times(light) * 1.25f;
            // Molten rock shines by itself.
            c = Mix(c, albedo * 1.1f, SmoothStep(0.3f, 0.9f, glow));
            // Fine grain so that no area is ever a flat colour.
            float g = (Noise::Hash(static_cast<uint32_t>(px), static_cast<uint32_t>(py), level._seed) - 0.5f) * 0.05f;
            c = c + Color(g, g, g, 0);
            img.Set(px, py, c);
        }
    });
    return img;
}

// The detail texture: tileable grain of mean 0.5, since the detail pass computes base × detail × 2.
// One tile covers 40 world units (128 repeats over the map), so a pixel is about 0.16 units;
// every pattern is isotropic so that the ground shows no direction from the walking eye.
Image PaintDetail(const LevelDesign& level, const Noise& n)
{
    const int S = 256;
    Image img(S, S, 3);
    std::vector<float> value(S * S);
    ParallelFor(S, [&](int y) {
        for (int x = 0; x < S; ++x) {
            float fx = x / 32.0f, fy = y / 32.0f; // 0 … 8 over the tile
            float speck = Noise::Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), level._seed + 5u) - 0.5f;
            float v;
            if (level._number == 1) {
                // Grass: tufts of fine crossing blades (thin ridged lines at every angle) over
                // clumps, with dark gaps of soil between the tufts.
                float wx = n.Fbm2Tiled(fx + 3.1f, fy, 2, 8) * 0.6f, wy = n.Fbm2Tiled(fx, fy + 5.7f, 2, 8) * 0.6f;
                float clump = n.Fbm2Tiled(fx + wx, fy + wy, 3, 8);
                float blades1 = 1.0f - std::fabs(n.Perlin2Tiled(fx * 4.0f + wx * 3.0f, fy * 4.0f + wy * 3.0f, 32, 32));
                float blades2 = 1.0f - std::fabs(n.Perlin2Tiled(fx * 8.0f + 17.0f, fy * 8.0f - wx * 4.0f, 64, 64));
                float blades = std::pow(blades1, 6.0f) * 0.6f + std::pow(blades2, 5.0f) * 0.5f;
                float gaps = SmoothStep(0.25f, 0.05f, n.Cells2Tiled(fx * 2.0f, fy * 2.0f, 16));
                // Patches a quarter of the tile wide survive into the small mipmaps seen far off.
                float patches = n.Fbm2Tiled(fx * 0.5f + 11.0f, fy * 0.5f, 2, 4);
                v = patches * 0.35f + clump * 0.5f + blades * 0.9f - gaps * 0.35f + speck * 0.25f;
            } else if (level._number == 2) {
                // Sand: fine grain, scattered pebbles and faint wind ripples that turn with a
                // strong warp, so that they never line up across tiles.
                float wx = n.Fbm2Tiled(fx, fy + 2.3f, 3, 8) * 1.5f, wy = n.Fbm2Tiled(fx + 4.9f, fy, 3, 8) * 1.5f;
                float ripple = std::sin((n.Fbm2Tiled(fx * 0.5f + wx * 0.5f, fy * 0.5f + wy * 0.5f, 2, 4) * 9.0f) * 3.1415927f);
                float pebble = n.Cells2Tiled(fx * 3.0f, fy * 3.0f, 24);
                float stones = SmoothStep(0.22f, 0.12f, pebble) * (n.Fbm2Tiled(fx * 3.0f, fy * 3.0f, 2, 24) > 0.1f ? 1.0f : 0.0f);
                v = ripple * 0.08f + n.Fbm2Tiled(fx * 0.5f, fy * 0.5f, 6, 4) * 0.45f + speck * 0.3f - stones * 0.6f;
            } else {
                // Basalt: rough rock with a web of cracks of varying width that fade in and out,
                // small plates and gas pits, and a lumpy surface between the cracks.
                float wx = n.Fbm2Tiled(fx + 1.3f, fy, 3, 8) * 0.35f, wy = n.Fbm2Tiled(fx, fy + 7.1f, 3, 8) * 0.35f;
                float edge = n.CellEdges2Tiled((fx + wx) * 1.5f, (fy + wy) * 1.5f, 12);
                float width = 0.03f + 0.09f * (n.Fbm2Tiled(fx * 0.5f, fy * 0.5f, 2, 4) * 0.5f + 0.5f);
                float present = SmoothStep(-0.2f, 0.25f, n.Fbm2Tiled(fx + 9.0f, fy, 2, 8));
                float crack = SmoothStep(width, 0.0f, edge) * present;
                float fine = SmoothStep(0.05f, 0.0f, n.CellEdges2Tiled((fx + wx) * 4.0f, (fy + wy) * 4.0f, 32)) * 0.5f;
                float pits = SmoothStep(0.18f, 0.06f, n.Cells2Tiled(fx * 6.0f, fy * 6.0f, 48));
                float lumps = n.Fbm2Tiled(fx * 2.0f, fy * 2.0f, 5, 16);
                v = lumps * 0.55f - crack * 1.1f - fine * 0.35f - pits * 0.3f + speck * 0.35f;
            }
            value[x + y * S] = v;
        }
    });
    double mean = 0.0, var = 0.0;
    for (float v : value)
        mean += v;
    mean /= value.size();
    for (float v : value)
        var += (v - mean) * (v - mean);
    float sd = static_cast<float>(std::sqrt(var / value.size()));
    // Centre on 0.5 with a spread that shows grain without blowing out the base texture, then
    // shift the bytes until their mean is 127.5, so that the doubled detail averages exactly 1.
    const float spread = level._number == 3 ? 0.12f : 0.11f;
    std::vector<float> g(S * S);
    for (int k = 0; k < S * S; ++k)
        g[k] = (value[k] - static_cast<float>(mean)) / sd * spread;
    float shift = 0.5f;
    std::vector<unsigned char> bytes(S * S);
    for (int pass = 0; pass < 8; ++pass) {
        long sum = 0;
        for (int k = 0; k < S * S; ++k) {
            float b = Clamp(g[k] + shift, 0.15f, 0.85f) * 255.0f;
            bytes[k] = static_cast<unsigned char>(std::lround(b));
            sum += bytes[k];
        }
        float byteMean = static_cast<float>(sum) / (S * S);
        if (std::fabs(byteMean - 127.5f) < 0.02f)
            break;
        shift += (127.5f - byteMean) / 255.0f;
    }
    for (int k = 0; k < S * S; ++k) {
        float b = bytes[k] / 255.0f;
        img.Set(k % S, k / S, Color(b, b, b));
    }
    return img;
}

void GenerateTerrain(const std::string& dataDir)
{
    for (int number = 1; number <= 3; ++number) {
        const LevelDesign& level = GetLevelDesign(number);
        Noise noise(level._seed);
        HeightField field;
        if (number == 1) {
            ShapeValley(field, noise);
            Erode(field, level._seed, 30000, 1.0f);
            Slump(field, 60.0f, 3);
            CarveLakes(field, noise);
        } else if (number == 2) {
            ShapeCanyon(field, noise);
            Erode(field, level._seed, 12000, 0.5f);
        } else {
            ShapeVolcano(field, noise);
            Erode(field, level._seed, 25000, 0.8f);
        }
        FlattenPlateau(field, number == 2 ? 0.7f : 0.8f);
        AddCover(field, noise, level._coverHeight);
        HeightField bed;
        if (number == 1) {
            bed = field;
            for (float& h : field._h)
                h = std::fmax(h, kLakeLevel); // lake surfaces
        }
        std::vector<unsigned char> bytes = Quantise(field, level);
        FileWriter::WriteBytes(FileWriter::InDataDir(dataDir, level._heightMap), bytes.data(), bytes.size());
        Image base = PaintBase(field, number == 1 ? &bed : nullptr, level, noise);
        ImageWriter::WriteJPEG(FileWriter::InDataDir(dataDir, level._texture), base, 90);
        Image detail = PaintDetail(level, noise);
        ImageWriter::WriteJPEG(FileWriter::InDataDir(dataDir, level._detailTexture), detail, 92);
    }
}

DataGroup terrainGroup("terrain", 10, GenerateTerrain);

} // namespace
