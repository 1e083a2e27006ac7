/*
 * Draws random numbers from a ring of 31 words, where each draw adds the word at rptr into the
 * word at fptr. Start lays out the caller's table and hands over to Seed, which fills the ring and
 * warms it up through Next. The State only points into the table, so the table must outlive it.
 */
#include "web/GlibcRandom.h"

namespace {
const int kDegree = 31;
const int kSeparation = 3;
const int kType = 3;
const size_t kTableBytes = 128;
}

int GlibcRandom::Next(State* s, int32_t* result)
{
    if (!s || !result || !s->state)
        return -1;
    int32_t* fptr = s->fptr;
    int32_t* rptr = s->rptr;
    // Unsigned, because the sum may wrap and signed overflow is undefined.
    uint32_t value = static_cast<uint32_t>(*fptr) + static_cast<uint32_t>(*rptr);
    *fptr = static_cast<int32_t>(value);
    *result = static_cast<int32_t>(value >> 1);
    ++fptr;
    if (fptr >= s->end_ptr) {
        fptr = s->state;
        ++rptr;
    } else {
        ++rptr;
        if (rptr >= s->end_ptr)
            rptr = s->state;
    }
    s->fptr = fptr;
    s->rptr = rptr;
    return 0;
}

int GlibcRandom::Seed(unsigned int seed, State* s)
{
    if (!s || !s->state)
        return -1;
    // A zero seed would make every word of the table zero, and so every draw.
    if (seed == 0)
        seed = 1;
    int32_t* table = s->state;
    table[0] = static_cast<int32_t>(seed);
    int32_t word = static_cast<int32_t>(seed);
    for (int i = 1; i < s->rand_deg; ++i) {
        // table[i] = 16807 * table[i - 1] % 2147483647, without overflowing 31 bits.
        long hi = word / 127773;
        long lo = word % 127773;
        word = static_cast<int32_t>(16807 * lo - 2836 * hi);
        if (word < 0)
            word += 2147483647;
        table[i] = word;
    }
    s->fptr = &table[s->rand_sep];
    s->rptr = &table[0];
    for (int i = 0; i < s->rand_deg * 10; ++i) {
        int32_t discard;
        Next(s, &discard);
    }
    return 0;
}

int GlibcRandom::Start(unsigned int seed, char* table, size_t size, State* s)
{
    // Only the size the game asks for: the C library's default.
    if (!s || !table || size < kTableBytes)
        return -1;
    int32_t* words = reinterpret_cast<int32_t*>(table);
    s->rand_type = kType;
    s->rand_deg = kDegree;
    s->rand_sep = kSeparation;
    // Word 0 keeps the type, so 1 + 31 words of 4 bytes fill the 128.
    s->state = words + 1;
    s->end_ptr = s->state + kDegree;
    words[0] = kType;
    return Seed(seed, s);
}
