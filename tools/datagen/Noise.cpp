/*
 * Produces repeatable noise from a seed and coordinates. The constructor shuffles a table that the
 * gradient methods look up to pick a slope for each lattice corner, then blend the corners of the
 * cell around the point. The fractal methods sum octaves of that gradient noise and divide by the
 * total amplitude. The cell methods bypass the table and place one point per cell by hashing the
 * cell's coordinates with the stored seed. After construction nothing changes the table or the
 * seed.
 */
#include "datagen/Noise.h"

#include <cmath>

#include "datagen/Random.h"

namespace {
// Maps 0 to 0 and 1 to 1 with zero first and second derivatives at both ends, so neighbouring
// cells join without visible creases.
inline float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
inline float LerpF(float a, float b, float t) { return a + (b - a) * t; }
inline int FloorInt(float v)
{
    // The cast truncates towards zero, so negative fractions need one less: -1.5 becomes -1, then
    // -2, while -2.0 stays -2.
    int i = static_cast<int>(v);
    return v < static_cast<float>(i) ? i - 1 : i;
}
inline int Wrap(int v, int period)
{
    // The remainder takes the sign of v, so -1 with period 8 gives -1 and is lifted to 7. The
    // period must be positive.
    int r = v % period;
    return r < 0 ? r + period : r;
}
} // namespace

Noise::Noise(uint32_t seed) : _seed(seed)
{
    Random rng(seed);
    for (int i = 0; i < 256; ++i)
        _perm[i] = static_cast<uint8_t>(i);
    // Fisher-Yates shuffle: each step swaps entry i with one from 0 to i, so the table stays a
    // permutation of 0 to 255. Changing the order of draws changes the pattern for every seed.
    for (int i = 255; i > 0; --i) {
        int j = static_cast<int>(rng.NextU32() % static_cast<uint32_t>(i + 1));
        uint8_t t = _perm[i];
        _perm[i] = _perm[j];
        _perm[j] = t;
    }
    // The second copy lets lookups add a coordinate to a table value without masking again: the
    // largest index is 255 + 255 + 1 = 511.
    for (int i = 0; i < 256; ++i)
        _perm[256 + i] = _perm[i];
}

float Noise::Grad2(int hash, float x, float y) const
{
    // Eight directions, unit-ish length, so the result stays near −1 … 1.
    switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    // The factor gives the axis directions the same length as the diagonals, about 1.4142; the
    // callers' 0.7071 brings both back to about 1.
    case 4: return 1.4142f * x;
    case 5: return -1.4142f * x;
    case 6: return 1.4142f * y;
    default: return -1.4142f * y;
    }
}

float Noise::Grad3(int hash, float x, float y, float z) const
{
    int h = hash & 15;
    float u = h < 8 ? x : y;
    // Picks two of the three axes, and the two low bits set their signs: hash 0 gives x + y, hash
    // 6 gives x - z, hash 13 gives z - y.
    float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

float Noise::Perlin2(float x, float y) const
{
    int xi = FloorInt(x), yi = FloorInt(y);
    float xf = x - xi, yf = y - yi;
    // Masking repeats the pattern every 256 cells and also handles negative cells: -1 becomes 255.
    int X = xi & 255, Y = yi & 255;
    int aa = _perm[_perm[X] + Y], ab = _perm[_perm[X] + Y + 1];
    int ba = _perm[_perm[X + 1] + Y], bb = _perm[_perm[X + 1] + Y + 1];
    float u = Fade(xf), v = Fade(yf);
    // Each corner's slope is applied to the offset from that corner, hence the -1 on the far side.
    // On a lattice point the result is 0.
    float x1 = LerpF(Grad2(aa, xf, yf), Grad2(ba, xf - 1, yf), u);
    float x2 = LerpF(Grad2(ab, xf, yf - 1), Grad2(bb, xf - 1, yf - 1), u);
    return LerpF(x1, x2, v) * 0.7071f;
}

float Noise::Perlin2Tiled(float x, float y, int periodX, int periodY) const
{
    int xi = FloorInt(x), yi = FloorInt(y);
    float xf = x - xi, yf = y - yi;
    // Both corners are wrapped separately, so the last cell ends on the first corner: with period
    // 8, cell 7 uses corners 7 and 0.
    int X0 = Wrap(xi, periodX) & 255, X1 = Wrap(xi + 1, periodX) & 255;
    int Y0 = Wrap(yi, periodY) & 255, Y1 = Wrap(yi + 1, periodY) & 255;
    int aa = _perm[_perm[X0] + Y0], ab = _perm[_perm[X0] + Y1];
    int ba = _perm[_perm[X1] + Y0], bb = _perm[_perm[X1] + Y1];
    float u = Fade(xf), v = Fade(yf);
    float x1 = LerpF(Grad2(aa, xf, yf), Grad2(ba, xf - 1, yf), u);
    float x2 = LerpF(Grad2(ab, xf, yf - 1), Grad2(bb, xf - 1, yf - 1), u);
    return LerpF(x1, x2, v) * 0.7071f;
}

float Noise::Perlin3(float x, float y, float z) const
{
    int xi = FloorInt(x), yi = FloorInt(y), zi = FloorInt(z);
    float xf = x - xi, yf = y - yi, zf = z - zi;
    int X = xi & 255, Y = yi & 255, Z = zi & 255;
    float u = Fade(xf), v = Fade(yf), w = Fade(zf);
    // Hashes the corners axis by axis; adding 1 to AA, AB, BA or BB later selects the far z side.
    int A = _perm[X] + Y, AA = _perm[A] + Z, AB = _perm[A + 1] + Z;
    int B = _perm[X + 1] + Y, BA = _perm[B] + Z, BB = _perm[B + 1] + Z;
    return LerpF(LerpF(LerpF(Grad3(_perm[AA], xf, yf, zf), Grad3(_perm[BA], xf - 1, yf, zf), u),
                       LerpF(Grad3(_perm[AB], xf, yf - 1, zf), Grad3(_perm[BB], xf - 1, yf - 1, zf), u), v),
                 LerpF(LerpF(Grad3(_perm[AA + 1], xf, yf, zf - 1), Grad3(_perm[BA + 1], xf - 1, yf, zf - 1), u),
                       LerpF(Grad3(_perm[AB + 1], xf, yf - 1, zf - 1),
                             Grad3(_perm[BB + 1], xf - 1, yf - 1, zf - 1), u),
                       v),
                 w);
}

float Noise::Fbm2(float x, float y, int octaves, float lacunarity, float gain) const
{
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        // Offset each octave so that their lattice points do not line up.
        sum += amp * Perlin2(x + i * 17.31f, y - i * 9.77f);
        norm += amp;
        amp *= gain;
        x *= lacunarity;
        y *= lacunarity;
    }
    // Dividing by the summed amplitudes keeps the range independent of the octave count: gain 0.5
    // and three octaves give 1.75. At least one octave is needed, or this is 0 / 0.
    return sum / norm;
}

float Noise::Fbm3(float x, float y, float z, int octaves, float lacunarity, float gain) const
{
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Perlin3(x + i * 17.31f, y - i * 9.77f, z + i * 5.13f);
        norm += amp;
        amp *= gain;
        x *= lacunarity;
        y *= lacunarity;
        z *= lacunarity;
    }
    return sum / norm;
}

float Noise::Fbm2Tiled(float x, float y, int octaves, int period, float gain) const
{
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    int p = period;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Perlin2Tiled(x + i * 31, y + i * 57, p, p);
        norm += amp;
        amp *= gain;
        x *= 2.0f;
        y *= 2.0f;
        // The period must double with the coordinates: inputs 8 apart are 16 apart in the second
        // octave, which is then exactly one period.
        p *= 2;
    }
    return sum / norm;
}

float Noise::Ridged2(float x, float y, int octaves, float lacunarity, float gain) const
{
    float sum = 0.0f, amp = 1.0f, norm = 0.0f, weight = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        float n = 1.0f - std::fabs(Perlin2(x + i * 17.31f, y - i * 9.77f));
        n *= n;
        n *= weight;
        // Each octave is damped by the one before, so detail gathers on the crests: noise 0.5
        // gives n = 0.25 and weight 0.375, while noise 0 gives the full weight 1.
        weight = n * 1.5f;
        if (weight > 1.0f)
            weight = 1.0f;
        sum += amp * n;
        norm += amp;
        amp *= gain;
        x *= lacunarity;
        y *= lacunarity;
    }
    return sum / norm;
}

float Noise::Cells2Tiled(float x, float y, int period) const
{
    int xi = FloorInt(x), yi = FloorInt(y);
    float best = 10.0f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int cx = xi + dx, cy = yi + dy;
            // Only the hash key is wrapped; the position keeps the unwrapped cell, so distances
            // stay right across the tile border.
            uint32_t wx = static_cast<uint32_t>(Wrap(cx, period)), wy = static_cast<uint32_t>(Wrap(cy, period));
            float px = cx + Hash(wx, wy, _seed);
            // The shifted seed gives y its own hash; with the same key every point would lie on
            // its cell's diagonal.
            float py = cy + Hash(wx, wy, _seed + 7919u);
            float d = (px - x) * (px - x) + (py - y) * (py - y);
            if (d < best)
                best = d;
        }
    // The loop compares squared distances, so one root at the end is enough.
    return std::sqrt(best);
}

float Noise::CellEdges2Tiled(float x, float y, int period) const
{
    int xi = FloorInt(x), yi = FloorInt(y);
    float first = 10.0f, second = 10.0f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int cx = xi + dx, cy = yi + dy;
            uint32_t wx = static_cast<uint32_t>(Wrap(cx, period)), wy = static_cast<uint32_t>(Wrap(cy, period));
            float px = cx + Hash(wx, wy, _seed);
            float py = cy + Hash(wx, wy, _seed + 7919u);
            // The root is needed here for each point, because the result is a difference of
            // distances, not of squares.
            float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < first) {
                // The old nearest point becomes the second nearest before it is overwritten.
                second = first;
                first = d;
            } else if (d < second) {
                second = d;
            }
        }
    return second - first;
}

uint32_t Noise::HashU32(uint32_t a, uint32_t b, uint32_t c)
{
    // Products are formed before the XORs, and unsigned overflow simply wraps. The offsets keep b
    // and c contributing bits even at their default 0.
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    // Multiplication carries changes only upwards, so the shifts feed high bits back into the low
    // ones between the rounds.
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float Noise::Hash(uint32_t a, uint32_t b, uint32_t c)
{
    // The 24 bits left fit a float exactly, so the largest result is 16777215 / 16777216 and 1 is
    // not reached.
    return (HashU32(a, b, c) >> 8) * (1.0f / 16777216.0f);
}
