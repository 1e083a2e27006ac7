/*
 * Runs a table of index lists through LegacyGL::NarrowIndexes and checks both the verdict and the
 * output buffer, which has to hold the narrowed values on success.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/LegacyGL.h"

// Where the GL draws 16-bit indexes only, a run's indexes go less its least vertex.
TEST(LegacyGLTest, NarrowIndexesFromTheRunsBase)
{
    struct Case {
        const char* what;
        std::vector<GLuint> indexes;
        GLuint base;
        bool fits;
        std::vector<GLushort> narrow;
    };
    const Case cases[] = {
        {"from zero", {0, 1, 2, 2, 3}, 0, true, {0, 1, 2, 2, 3}},
        {"beyond 16 bits, moved to the base", {70000, 70001, 135535}, 70000, true, {0, 1, 65535}},
        {"one past the span", {70000, 135536}, 70000, false, {}},
        {"below the base", {5, 4}, 5, false, {}},
        {"none", {}, 9, true, {}},
    };
    for (const Case& c : cases) {
        // Filled with 0xBEEF so that a write before a refusal shows: of {70000, 135536} less 70000
        // the first fits as 0, the second is 65536, and not even the 0 may be stored.
        std::vector<GLushort> out(c.indexes.size(), 0xBEEF);
        bool fits = LegacyGL::NarrowIndexes(c.indexes.data(), (GLsizei)c.indexes.size(), c.base, out.data());
        EXPECT_EQ(fits, c.fits) << c.what;
        if (c.fits)
            EXPECT_EQ(out, c.narrow) << c.what;
        else
            EXPECT_EQ(out, std::vector<GLushort>(c.indexes.size(), 0xBEEF)) << c.what << ": nothing written";
    }
}
