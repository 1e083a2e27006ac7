#include <gtest/gtest.h>

#include <cmath>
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
        std::vector<GLushort> out(c.indexes.size(), 0xBEEF);
        bool fits = LegacyGL::NarrowIndexes(c.indexes.data(), (GLsizei)c.indexes.size(), c.base, out.data());
        EXPECT_EQ(fits, c.fits) << c.what;
        if (c.fits)
            EXPECT_EQ(out, c.narrow) << c.what;
        else
            EXPECT_EQ(out, std::vector<GLushort>(c.indexes.size(), 0xBEEF)) << c.what << ": nothing written";
    }
}

// GL's sphere map: the eye's ray reflected about the normal, r, gives s, t = r.xy / m + 1/2
// with m = 2 |r + (0, 0, 1)|.
TEST(LegacyGLTest, SphereMapCoordsAsGLMakesThem)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Moved 5 back and scaled by 2: the same directions as the identity, seen from further.
    const float movedScaled[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, -5, 1};
    struct Case {
        const char* what;
        const float* modelview;
        float normal[3], position[3];
        float s, t;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {"facing the eye", identity, {0, 0, 1}, {0, 0, -1}, 0.5f, 0.5f},
        {"facing the eye, moved and scaled", movedScaled, {0, 0, 1}, {0, 0, 2}, 0.5f, 0.5f},
        // r = (1, 0, 0) for a ray straight ahead and a normal half way to +x: m = 2 sqrt(2).
        {"turned to the right", identity, {h, 0, h}, {0, 0, -3}, 0.5f + 1.0f / (2.0f * std::sqrt(2.0f)), 0.5f},
        {"turned upwards", identity, {0, h, h}, {0, 0, -3}, 0.5f, 0.5f + 1.0f / (2.0f * std::sqrt(2.0f))},
        // Seen along the surface: r straight back to the eye, m = 0.
        {"edge on", identity, {1, 0, 0}, {0, 0, -2}, 0.5f, 0.5f},
        {"no normal", identity, {0, 0, 0}, {0, 0, -2}, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        // normal, s, t, position, as a JIG model keeps a vertex
        float v[8] = {c.normal[0], c.normal[1], c.normal[2], -7, -7, c.position[0], c.position[1], c.position[2]};
        LegacyGL::SphereMapCoords(c.modelview, v, 1, 8, 0, 3, 5);
        EXPECT_NEAR(v[3], c.s, 1e-5f) << c.what;
        EXPECT_NEAR(v[4], c.t, 1e-5f) << c.what;
        EXPECT_EQ(v[0], c.normal[0]) << c.what << ": the rest stays";
        EXPECT_EQ(v[5], c.position[0]) << c.what;
    }
}
