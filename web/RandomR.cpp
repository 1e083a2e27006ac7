#include <stddef.h>
#include <stdint.h>

#include "web/DesktopNames.h"

// glibc's additive feedback generator for a 128-byte state (degree 31, separation 3),
// which the browser's C library lacks: the same seed gives the same draws as on Linux.
namespace {
const int kDegree = 31;
const int kSeparation = 3;
const int kType = 3;
}

extern "C" int random_r(struct random_data* buf, int32_t* result)
{
    if (!buf || !result || !buf->state)
        return -1;
    int32_t* fptr = buf->fptr;
    int32_t* rptr = buf->rptr;
    uint32_t value = static_cast<uint32_t>(*fptr) + static_cast<uint32_t>(*rptr);
    *fptr = static_cast<int32_t>(value);
    *result = static_cast<int32_t>(value >> 1);
    ++fptr;
    if (fptr >= buf->end_ptr) {
        fptr = buf->state;
        ++rptr;
    } else {
        ++rptr;
        if (rptr >= buf->end_ptr)
            rptr = buf->state;
    }
    buf->fptr = fptr;
    buf->rptr = rptr;
    return 0;
}

extern "C" int srandom_r(unsigned int seed, struct random_data* buf)
{
    if (!buf || !buf->state)
        return -1;
    if (seed == 0)
        seed = 1;
    int32_t* state = buf->state;
    state[0] = static_cast<int32_t>(seed);
    int32_t word = static_cast<int32_t>(seed);
    for (int i = 1; i < buf->rand_deg; ++i) {
        // state[i] = 16807 * state[i - 1] % 2147483647, without overflowing 31 bits.
        long hi = word / 127773;
        long lo = word % 127773;
        word = static_cast<int32_t>(16807 * lo - 2836 * hi);
        if (word < 0)
            word += 2147483647;
        state[i] = word;
    }
    buf->fptr = &state[buf->rand_sep];
    buf->rptr = &state[0];
    for (int i = 0; i < buf->rand_deg * 10; ++i) {
        int32_t discard;
        random_r(buf, &discard);
    }
    return 0;
}

extern "C" int initstate_r(unsigned int seed, char* statebuf, size_t statelen, struct random_data* buf)
{
    // Only the state size the game asks for: the C library's default.
    if (!buf || !statebuf || statelen < 128)
        return -1;
    int32_t* words = reinterpret_cast<int32_t*>(statebuf);
    buf->rand_type = kType;
    buf->rand_deg = kDegree;
    buf->rand_sep = kSeparation;
    buf->state = words + 1;
    buf->end_ptr = buf->state + kDegree;
    words[0] = kType;
    return srandom_r(seed, buf);
}
