// Sky boxes: one sky function of direction per world, sampled through the face table, so
// that neighbouring faces meet without a seam.
#include <cmath>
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
#include "datagen/SkyFaces.h"

namespace {

const int kFaceSize = 512;
const float kPi = 3.14159265f;

// The level turns its sky box by −120 degrees about the vertical; a world direction w is
// therefore seen at the box direction turned by +120 degrees.
Vec3 WorldToBox(const Vec3& w)
{
    float a = 120.0f * kPi / 180.0f;
    float c = std::cos(a), s = std::sin(a);
    // The inverse of glRotate(−120, 0, 1, 0) is the turn by +120 degrees:
    // x' = x cos a + z sin a, z' = −x sin a + z cos a.
    return Vec3(c * w._x + s * w._z, w._y, -s * w._x + c * w._z);
}

// Point-like stars scattered in cells of a 3D grid around the unit sphere.
float Stars(const Vec3& d, float cellsPerUnit, float density, uint32_t seed)
{
    Vec3 p = d * cellsPerUnit;
    int cx = static_cast<int>(std::floor(p._x)), cy = static_cast<int>(std::floor(p._y)),
        cz = static_cast<int>(std::floor(p._z));
    float light = 0.0f;
    const float pixelAngle = (kPi * 0.5f) / kFaceSize;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                uint32_t x = static_cast<uint32_t>(cx + dx), y = static_cast<uint32_t>(cy + dy),
                         z = static_cast<uint32_t>(cz + dz);
                if (Noise::Hash(x, y, z * 7919u + seed) > density)
                    continue;
                Vec3 star((cx + dx + Noise::Hash(x, y, z + seed + 1u)) / cellsPerUnit,
                          (cy + dy + Noise::Hash(x, y, z + seed + 2u)) / cellsPerUnit,
                          (cz + dz + Noise::Hash(x, y, z + seed + 3u)) / cellsPerUnit);
                float len = star.Length();
                if (len < 0.8f || len > 1.25f)
                    continue;
                Vec3 sd = star * (1.0f / len);
                float angle = (sd - d).Length() / pixelAngle; // in pixels
                float magnitude = Noise::Hash(x, y, z + seed + 4u);
                // Many faint pin-points, few bright ones.
                float brightness = 0.12f + 0.88f * std::pow(magnitude, 7.0f);
                float size = 0.45f + 0.8f * std::pow(magnitude, 6.0f);
                light += brightness * std::exp(-angle * angle / (size * size));
            }
    return light;
}

// Distant hills around the horizon, as a height above it for each compass direction.
float Skyline(const Noise& n, const Vec3& d, float height, float roughness)
{
    float h = std::sqrt(d._x * d._x + d._z * d._z);
    if (h < 1e-4f)
        return -1.0f;
    float cx = d._x / h, cz = d._z / h;
    float ridge = n.Fbm3(cx * roughness, cz * roughness, 3.7f, 5) * 0.5f + 0.5f;
    return height * ridge;
}

// Slow variation of the mist below the horizon, 0 … 1.
float GroundMist(const Noise& n, const Vec3& d)
{
    return n.Fbm3(d._x * 4.0f, d._y * 4.0f, d._z * 4.0f, 4) * 0.5f + 0.5f;
}

Color SkyValley(const Vec3& d, const Noise& n, const Vec3& sun)
{
    float up = d._y;
    Color horizon = Rgb(196, 212, 230), zenith = Rgb(58, 110, 196);
    Color c = Mix(horizon, zenith, std::pow(Saturate(up), 0.55f));
    float sunCos = d.Dot(sun);
    // Haze brighter towards the sun.
    c = c + Rgb(255, 236, 200) * (std::pow(Saturate(sunCos), 6.0f) * 0.25f);
    // Clouds on a plane above the eye.
    if (up > 0.0f) {
        float k = 1.0f / (up + 0.12f);
        float px = d._x * k * 1.4f, pz = d._z * k * 1.4f;
        float density = n.Fbm3(px, pz, 0.5f, 6) * 0.5f + 0.5f;
        float cover = SmoothStep(0.50f, 0.72f, density) * SmoothStep(0.0f, 0.22f, up);
        float lit = n.Fbm3(px + sun._x * 0.08f, pz + sun._z * 0.08f, 0.5f, 5) * 0.5f + 0.5f;
        Color cloud = Mix(Rgb(250, 250, 252), Rgb(170, 176, 192), SmoothStep(0.5f, 0.8f, lit));
        c = Mix(c, cloud, cover * 0.92f);
    }
    // Far mountains in blue haze, then the ground mist.
    float line = Skyline(n, d, 0.11f, 2.5f);
    if (up < line)
        c = Mix(c, Mix(Rgb(128, 146, 170), Rgb(168, 182, 200), Saturate(up / line)), SmoothStep(line, line - 0.004f, up));
    if (up < 0.0f)
        // Below the horizon: far meadows in the level's haze, so that seen from high up the
        // band beyond the map's edge continues the fogged ground instead of a grey strip.
        c = Mix(c, Mix(Rgb(189, 204, 224), Rgb(112, 132, 104), 0.45f).Scaled(0.94f + 0.12f * GroundMist(n, d)), SmoothStep(0.0f, -0.15f, up));
    // The sun and its glare.
    float disc = SmoothStep(0.99955f, 0.99975f, sunCos);
    c = c + Rgb(255, 250, 230) * (std::pow(Saturate(sunCos), 300.0f) * 0.6f + std::pow(Saturate(sunCos), 40.0f) * 0.2f);
    c = Mix(c, Rgb(255, 252, 240), disc);
    return c;
}

Color SkyCanyon(const Vec3& d, const Noise& n, const Vec3& sun)
{
    float up = d._y;
    float sunCos = d.Dot(sun);
    float toward = Saturate(sunCos * 0.5f + 0.5f);
    Color horizon = Mix(Rgb(214, 110, 70), Rgb(255, 160, 80), toward);
    Color middle = Mix(Rgb(140, 70, 100), Rgb(200, 100, 90), toward);
    Color zenith = Rgb(36, 34, 78);
    float a = std::pow(Saturate(up), 0.45f);
    Color c = a < 0.45f ? Mix(horizon, middle, a / 0.45f) : Mix(middle, zenith, (a - 0.45f) / 0.55f);
    // First stars high up, away from the sun.
    if (up > 0.3f)
        c = c + Color(1, 0.95f, 0.9f) * (Stars(d, 110.0f, 0.012f, 77u) * SmoothStep(0.3f, 0.8f, up) * 0.5f * (1.0f - toward));
    // Long streaks of cloud, lit from below by the low sun.
    if (up > -0.02f) {
        float k = 1.0f / (up + 0.10f);
        float px = d._x * k, pz = d._z * k;
        float streak = n.Fbm3(px * 0.6f, pz * 2.8f, 1.3f, 6) * 0.5f + 0.5f;
        float cover = SmoothStep(0.52f, 0.75f, streak) * SmoothStep(-0.02f, 0.18f, up) * (1.0f - SmoothStep(0.6f, 0.9f, up));
        Color cloud = Mix(Rgb(120, 60, 90), Rgb(255, 170, 110), std::pow(toward, 2.0f));
        cloud = Mix(cloud, Rgb(255, 214, 150), std::pow(Saturate(sunCos), 12.0f));
        c = Mix(c, cloud, cover * 0.85f);
    }
    float line = Skyline(n, d, 0.09f, 1.6f);
    float flat = std::floor(line * 60.0f) / 60.0f; // mesa-like steps in the skyline
    if (up < flat)
        c = Mix(c, Mix(Rgb(132, 72, 70), Rgb(176, 100, 76), toward), SmoothStep(flat, flat - 0.004f, up)); // far mesas in the haze
    if (up < 0.0f)
        c = Mix(c, Mix(Rgb(199, 133, 92), Rgb(168, 98, 62), 0.5f).Scaled(0.92f + 0.16f * GroundMist(n, d)), SmoothStep(0.0f, -0.15f, up));
    c = c + Rgb(255, 180, 100) * (std::pow(Saturate(sunCos), 12.0f) * 0.35f + std::pow(Saturate(sunCos), 200.0f) * 0.5f);
    c = Mix(c, Rgb(255, 220, 160), SmoothStep(0.99930f, 0.99955f, sunCos));
    return c;
}

// Nebula clouds: coloured fractal dust, used by the night sky and the menu's space.
Color Nebula(const Vec3& d, const Noise& n, float strength, const Color& a, const Color& b)
{
    float warp = n.Fbm3(d._x * 1.5f, d._y * 1.5f, d._z * 1.5f, 3);
    float gas = n.Fbm3(d._x * 2.2f + warp, d._y * 2.2f - warp, d._z * 2.2f, 6) * 0.5f + 0.5f;
    float hue = n.Fbm3(d._x * 1.1f + 4.0f, d._y * 1.1f, d._z * 1.1f - 2.0f, 3) * 0.5f + 0.5f;
    float dust = n.Fbm3(d._x * 6.0f, d._y * 6.0f, d._z * 6.0f, 4) * 0.5f + 0.5f;
    float intensity = std::pow(SmoothStep(0.45f, 0.85f, gas), 1.5f) * strength;
    intensity *= 0.55f + 0.9f * SmoothStep(0.35f, 0.75f, dust);
    return Mix(a, b, SmoothStep(0.3f, 0.7f, hue)) * intensity;
}

Color SkyVolcano(const Vec3& d, const Noise& n, const Vec3& moon)
{
    float up = d._y;
    Color c = Mix(Rgb(34, 16, 22), Rgb(4, 5, 14), std::pow(Saturate(up), 0.4f));
    c = c + Nebula(d, n, 1.0f, Rgb(120, 40, 150), Rgb(30, 110, 140)) * SmoothStep(-0.05f, 0.3f, up);
    c = c + Color(0.9f, 0.92f, 1.0f) * (Stars(d, 130.0f, 0.035f, 11u) * SmoothStep(-0.02f, 0.15f, up));
    // Lava glow under the smoke on the horizon.
    float glow = std::exp(-std::fabs(up) * 9.0f);
    float smoke = n.Fbm3(d._x * 3.0f, d._y * 6.0f, d._z * 3.0f, 5) * 0.5f + 0.5f;
    c = c + Rgb(200, 60, 20) * (glow * (0.25f + 0.35f * smoke));
    float line = Skyline(n, d, 0.08f, 3.2f);
    if (up < line)
        c = Mix(c, Mix(Rgb(14, 10, 14), Rgb(40, 16, 14), SmoothStep(line, 0.0f, up)), SmoothStep(line, line - 0.003f, up));
    if (up < 0.0f)
        c = Mix(c, Mix(Rgb(41, 23, 31), Rgb(30, 20, 22), 0.5f).Scaled(0.85f + 0.3f * GroundMist(n, d)), SmoothStep(0.0f, -0.2f, up));
    // The moon, with darker seas.
    float moonCos = d.Dot(moon);
    float disc = SmoothStep(0.99880f, 0.99900f, moonCos);
    if (disc > 0.0f) {
        float seas = n.Fbm3(d._x * 90.0f, d._y * 90.0f, d._z * 90.0f, 4) * 0.5f + 0.5f;
        c = Mix(c, Mix(Rgb(236, 232, 220), Rgb(150, 150, 156), SmoothStep(0.45f, 0.7f, seas)), disc);
    }
    c = c + Rgb(160, 170, 220) * (std::pow(Saturate(moonCos), 400.0f) * 0.35f + std::pow(Saturate(moonCos), 30.0f) * 0.08f);
    return c;
}

// The menu's space: a milky band, nebulae, a ringless blue planet lit from the side.
Color SkySpace(const Vec3& d, const Noise& n)
{
    Color c = Rgb(2, 3, 8);
    Vec3 bandNormal = Vec3(0.3f, 0.85f, 0.42f).Normalized();
    float across = d.Dot(bandNormal);
    float band = std::exp(-across * across / 0.03f);
    float lanes = n.Fbm3(d._x * 5.0f, d._y * 5.0f, d._z * 5.0f, 5) * 0.5f + 0.5f;
    c = c + Rgb(150, 140, 170) * (band * 0.35f * (0.4f + 0.6f * SmoothStep(0.35f, 0.7f, lanes)));
    c = c + Nebula(d, n, 1.6f, Rgb(200, 50, 140), Rgb(40, 120, 230));
    c = c + Nebula(Vec3(d._z, d._x, d._y), n, 0.8f, Rgb(250, 140, 60), Rgb(120, 40, 200));
    float stars = Stars(d, 140.0f, 0.035f + band * 0.08f, 3u) + Stars(d, 40.0f, 0.02f, 5u) * 2.0f;
    c = c + Color(0.92f, 0.95f, 1.0f) * stars;
    // Planet.
    Vec3 centre = Vec3(-0.55f, -0.35f, -0.76f).Normalized();
    float radius = 0.28f; // radians
    float ang = std::acos(Clamp(d.Dot(centre), -1.0f, 1.0f));
    if (ang < radius * 1.15f) {
        Vec3 light = Vec3(0.8f, 0.4f, 0.2f).Normalized();
        if (ang < radius) {
            // Sphere normal from the angular position on the disc.
            float rr = ang / radius;
            Vec3 side = (d - centre * d.Dot(centre)).Normalized();
            Vec3 normal = (centre * -std::sqrt(1.0f - rr * rr) + side * rr).Normalized();
            float lit = Saturate(normal.Dot(light) + 0.05f);
            float bands = n.Fbm3(normal._x * 2.0f, normal._y * 9.0f, normal._z * 2.0f, 5) * 0.5f + 0.5f;
            Color surface = Mix(Rgb(30, 70, 130), Rgb(120, 170, 200), SmoothStep(0.35f, 0.7f, bands));
            surface = Mix(surface, Rgb(230, 236, 240), SmoothStep(0.7f, 0.8f, bands) * 0.6f);
            Color planet = surface.Scaled(0.03f + lit * 0.97f);
            c = Mix(c, planet, SmoothStep(radius, radius * 0.995f, ang));
        }
        // Atmosphere rim.
        float rim = std::exp(-std::pow((ang - radius) / (radius * 0.04f), 2.0f));
        c = c + Rgb(90, 160, 255) * (rim * 0.6f);
    }
    return c;
}

struct SkyJob {
    int _kind; // 0 … 2 the levels, 3 the menu
    int _face;
};

void GenerateSkies(const std::string& dataDir)
{
    std::vector<SkyJob> jobs;
    for (int kind = 0; kind < 4; ++kind)
        for (int face = 0; face < kSkyFaceCount; ++face)
            jobs.push_back({kind, face});
    ParallelFor(static_cast<int>(jobs.size()), [&](int index) {
        const SkyJob& job = jobs[index];
        std::string base;
        Vec3 sun;
        unsigned seed = 4404u;
        if (job._kind < 3) {
            const LevelDesign& level = GetLevelDesign(job._kind + 1);
            base = level._skyBase;
            sun = WorldToBox(level._sunDirection.Normalized());
            seed = level._seed + 17u;
        } else {
            base = "data/skybox2/Sky";
        }
        Noise noise(seed);
        Image img(kFaceSize, kFaceSize, 3);
        for (int y = 0; y < kFaceSize; ++y)
            for (int x = 0; x < kFaceSize; ++x) {
                Vec3 d = SkyFacePoint(job._face, (x + 0.5f) / kFaceSize, (y + 0.5f) / kFaceSize).Normalized();
                Color c;
                switch (job._kind) {
                case 0: c = SkyValley(d, noise, sun); break;
                case 1: c = SkyCanyon(d, noise, sun); break;
                case 2: c = SkyVolcano(d, noise, sun); break;
                default: c = SkySpace(d, noise); break;
                }
                // A little dither against banding in the smooth gradients.
                float g = (Noise::Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                       static_cast<uint32_t>(index)) - 0.5f) / 255.0f;
                img.Set(x, y, c + Color(g, g, g, 0));
            }
        ImageWriter::WriteJPEG(FileWriter::InDataDir(dataDir, base + kSkyFaceSuffix[job._face]), img, 92);
    });
}

DataGroup skyGroup("skies", 20, GenerateSkies);

} // namespace
