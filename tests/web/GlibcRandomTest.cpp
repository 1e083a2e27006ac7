/*
 * Runs GlibcRandom in lockstep with glibc's reentrant generator: both start from the same seed and
 * table size, draw side by side, are seeded again in place and must still agree. Two shorter tests
 * need no partner, one checking a known first draw and the other the error returns.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "web/GlibcRandom.h"

// The page's generator against the C library's own on Linux: the same draws from the same
// seeds, or the browser's game would part from every recorded replay.
TEST(GlibcRandom, DrawsAsTheCLibraryDoes)
{
    // glibc treats seed 0 as 1, and 4000000000 does not fit a signed 32-bit int.
    const unsigned int seeds[] = {1, 0, 2, 12345, 4000000000u, 0x7fffffffu};
    for (unsigned int seed : seeds) {
        char theirsTable[128];
        char oursTable[128];
        random_data theirs;
        GlibcRandom::State ours;
        // initstate_r looks at the state pointer already in the struct, so it must be null before
        // the first call.
        std::memset(&theirs, 0, sizeof theirs);
        std::memset(&ours, 0, sizeof ours);
        ASSERT_EQ(0, initstate_r(seed, theirsTable, sizeof theirsTable, &theirs));
        ASSERT_EQ(0, GlibcRandom::Start(seed, oursTable, sizeof oursTable, &ours));
        // 128 bytes hold 31 words of state, so 20000 draws go round the table some 645 times.
        for (int draw = 0; draw < 20000; ++draw) {
            int32_t expected = 0, got = 0;
            random_r(&theirs, &expected);
            GlibcRandom::Next(&ours, &got);
            ASSERT_EQ(expected, got) << "seed " << seed << ", draw " << draw;
        }
        // Seeded again midway, as GameRandom::Seed does.
        srandom_r(seed + 7, &theirs);
        GlibcRandom::Seed(seed + 7, &ours);
        int32_t expected = 0, got = 0;
        random_r(&theirs, &expected);
        GlibcRandom::Next(&ours, &got);
        EXPECT_EQ(expected, got) << "seed " << seed + 7 << " again";
    }
}

TEST(GlibcRandom, UnseededStartIsRandsSequence)
{
    char table[128];
    GlibcRandom::State state;
    std::memset(&state, 0, sizeof state);
    // The C standard makes rand without srand behave as after srand(1), hence seed 1 here.
    ASSERT_EQ(0, GlibcRandom::Start(1, table, sizeof table, &state));
    int32_t first = 0;
    GlibcRandom::Next(&state, &first);
    EXPECT_EQ(1804289383, first);
}

TEST(GlibcRandom, RefusesWhatItCannotHold)
{
    // Half the 128 bytes used above; after the refused start, drawing and seeding must fail too.
    char table[64];
    GlibcRandom::State state;
    std::memset(&state, 0, sizeof state);
    EXPECT_EQ(-1, GlibcRandom::Start(1, table, sizeof table, &state));
    int32_t value = 0;
    EXPECT_EQ(-1, GlibcRandom::Next(&state, &value));
    EXPECT_EQ(-1, GlibcRandom::Seed(1, &state));
}
