#pragma once
#include <cstdint>

// Seeded gradient noise (Perlin style) in 2 and 3 dimensions, with fractal sums.
// Pure functions of the seed and the coordinates: safe to call from many threads.
// Values of Perlin* lie in about −1 … 1; Fbm* are normalised to the same range.
class Noise {
public:
    explicit Noise(uint32_t seed);

    float Perlin2(float x, float y) const;
    float Perlin3(float x, float y, float z) const;
    // Tiles with the given integer period in x and y (for seamless textures).
    float Perlin2Tiled(float x, float y, int periodX, int periodY) const;

    float Fbm2(float x, float y, int octaves, float lacunarity = 2.0f, float gain = 0.5f) const;
    float Fbm3(float x, float y, float z, int octaves, float lacunarity = 2.0f, float gain = 0.5f) const;
    // Tiled fractal sum: period is the period of the first octave; lacunarity 2 keeps it tiling.
    float Fbm2Tiled(float x, float y, int octaves, int period, float gain = 0.5f) const;
    // Ridged multifractal, 0 … 1: sharp crests where the noise crosses zero.
    float Ridged2(float x, float y, int octaves, float lacunarity = 2.0f, float gain = 0.5f) const;
    // Cellular (Worley) distance to the nearest feature point, about 0 … 1, tiled with period.
    float Cells2Tiled(float x, float y, int period) const;
    // Distance from the border between two cells (second nearest minus nearest feature
    // point), about 0 … 1, tiled with period: 0 along the cracks of a crazed surface.
    float CellEdges2Tiled(float x, float y, int period) const;

    // Integer hash to 0 … 1, for per-pixel grain and scattering.
    static float Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0);
    static uint32_t HashU32(uint32_t a, uint32_t b = 0, uint32_t c = 0);

private:
    uint8_t _perm[512];
    uint32_t _seed;

    float Grad2(int hash, float x, float y) const;
    float Grad3(int hash, float x, float y, float z) const;
};
