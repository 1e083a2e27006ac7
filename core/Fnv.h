#pragma once
#include <cstddef>
#include <cstdint>

// 64-bit FNV-1a: the data set's checksums, the state digests and the frame runs' pictures.
class Fnv {
public:
    static const uint64_t kStart = 14695981039346656037ULL;

    static uint64_t Add(uint64_t sum, const void* bytes, size_t length)
    {
        const unsigned char* p = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < length; ++i)
            sum = (sum ^ p[i]) * 1099511628211ULL;
        return sum;
    }
};
