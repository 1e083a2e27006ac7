#include <gtest/gtest.h>

#include <cmath>

#include "core/LookAt.h"

namespace {

struct View {
    const char* name;
    float eye[3], center[3], up[3];
};

// The level's orbit view, camera-like views with untidy numbers, a view with a tilted up.
const View kViews[] = {
    {"orbit", {0, 1.5f, 100}, {0, 0.5f, 0}, {0, 1, 0}},
    {"camera", {512.25f, 37.8f, -1033.6f}, {513.1f, 37.2f, -1034.05f}, {0, 1, 0}},
    {"down", {-20, 300, 40}, {-19.5f, 0, 41}, {0, 1, 0}},
    {"tilted up", {1, 2, 3}, {4, -5, 6}, {0.3f, 0.9f, -0.1f}},
};

void Transform(const float m[16], const float v[3], float out[3])
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2];
}

float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

// The rotation's rows are an orthonormal frame; the view direction becomes -z and the given
// up lands in the y-z plane, above the horizon.
TEST(LookAtTest, RotationTurnsTheViewOntoMinusZ)
{
    for (const View& v : kViews) {
        SCOPED_TRACE(v.name);
        float m[16];
        LookAt::Rotation(v.eye, v.center, v.up, m);
        for (int a = 0; a < 3; ++a) {
            const float rowA[3] = {m[a], m[4 + a], m[8 + a]};
            for (int b = 0; b < 3; ++b) {
                const float rowB[3] = {m[b], m[4 + b], m[8 + b]};
                EXPECT_NEAR(Dot(rowA, rowB), a == b ? 1.0f : 0.0f, 1e-5f) << a << " " << b;
            }
        }
        // No translation and no projective part.
        for (int i : {3, 7, 11, 12, 13, 14})
            EXPECT_EQ(m[i], 0.0f) << i;
        EXPECT_EQ(m[15], 1.0f);

        const float forward[3] = {v.center[0] - v.eye[0], v.center[1] - v.eye[1], v.center[2] - v.eye[2]};
        float seen[3];
        Transform(m, forward, seen);
        float length = std::sqrt(Dot(forward, forward));
        EXPECT_NEAR(seen[0], 0.0f, 1e-4f * length);
        EXPECT_NEAR(seen[1], 0.0f, 1e-4f * length);
        EXPECT_NEAR(seen[2], -length, 1e-4f * length);

        float up[3];
        Transform(m, v.up, up);
        EXPECT_NEAR(up[0], 0.0f, 1e-5f);
        EXPECT_GT(up[1], 0.0f);
    }
}

// Looking straight along the up direction leaves no side axis: zeros, not NaNs, as GLU's.
TEST(LookAtTest, ViewAlongUpGivesZeroSideNotNaN)
{
    const float eye[3] = {0, 0, 0}, center[3] = {0, 5, 0}, up[3] = {0, 1, 0};
    float m[16];
    LookAt::Rotation(eye, center, up, m);
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(std::isnan(m[i])) << i;
    EXPECT_EQ(m[0], 0.0f);
    EXPECT_EQ(m[4], 0.0f);
    EXPECT_EQ(m[8], 0.0f);
    EXPECT_FLOAT_EQ(m[6], -1.0f);
}
