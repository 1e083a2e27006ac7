#pragma once
#include <cstdint>

// A small seeded generator (xorshift-style, splitmix seeding): the same sequence on every
// run and every machine. One object per thread; never share one between threads.
class Random {
public:
    explicit Random(uint64_t seed)
    {
        _state = seed + 0x9E3779B97F4A7C15ull;
        NextU32();
    }
    uint32_t NextU32()
    {
        uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }
    // 0 ≤ value < 1
    float Next() { return (NextU32() >> 8) * (1.0f / 16777216.0f); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
    // lo ≤ value ≤ hi
    int Int(int lo, int hi) { return lo + static_cast<int>(NextU32() % static_cast<uint32_t>(hi - lo + 1)); }

private:
    uint64_t _state;
};
