#pragma once
#include <cstddef>
#include <cstdint>

// glibc's additive feedback generator for a 128-byte state (degree 31, separation 3), the
// one behind rand() and random_r on Linux, for a C library that lacks it (the browser's):
// the same seed gives the same draws as on the desktop.
class GlibcRandom {
public:
    // The record random_r works on, field for field as glibc lays it out.
    struct State {
        int32_t* fptr;
        int32_t* rptr;
        int32_t* state;
        int rand_type;
        int rand_deg;
        int rand_sep;
        int32_t* end_ptr;
    };

    // As initstate_r: the table (at least 128 bytes) holds the state. 0, or -1 refused.
    static int Start(unsigned int seed, char* table, size_t size, State* state);
    // As srandom_r on a started state.
    static int Seed(unsigned int seed, State* state);
    // As random_r: the next draw, 0 to 2^31 - 1, into result.
    static int Next(State* state, int32_t* result);
};
