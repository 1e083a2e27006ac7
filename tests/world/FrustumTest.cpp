/*
 * Feeds hand-built projection and modelview matrices to Frustum, so no GL context is needed, and
 * checks the six planes and the sphere test made from them. Planes are stored as four numbers, a
 * normal pointing inwards and an offset, so a point's distance is positive on the visible side. A
 * sphere is in view while its center's distance to every plane is greater than minus its radius.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "world/Frustum.h"

namespace {

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The matrix gluPerspective builds, column-major.
void Perspective(float fovy, float aspect, float zNear, float zFar, float m[16])
{
    // Degrees times pi over 360 is half the angle in radians; 90 degrees gives a cotangent of 1.
    float f = 1.0f / std::tan(fovy * 3.14159265f / 360.0f);
    for (int i = 0; i < 16; ++i)
        m[i] = 0.0f;
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zFar + zNear) / (zNear - zFar);
    // Makes w equal to -z, so what is in view has negative z.
    m[11] = -1.0f;
    m[14] = 2.0f * zFar * zNear / (zNear - zFar);
}

void Translation(float x, float y, float z, float m[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = kIdentity[i];
    // Column-major order puts the translation in elements 12 to 14.
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

// Signed distance in world units, which holds only because the planes are normalized.
float Distance(const Frustum& f, int plane, const CVector3& p)
{
    const float* q = f._planes[plane];
    return q[0] * p.x + q[1] * p.y + q[2] * p.z + q[3];
}

}  // namespace

TEST(Frustum, IdentityMatricesGiveTheUnitCubeFacingInwards)
{
    Frustum f;
    f.UpdateFromMatrices(kIdentity, kIdentity);
    // In order, these bound x above, x below, y below, y above, z above and z below. The first
    // gives 1 - x, so it is 0 at x = 1 and negative beyond.
    const float expected[6][4] = {
        {-1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, -1, 1}, {0, 0, 1, 1},
    };
    for (int p = 0; p < 6; ++p)
        for (int n = 0; n < 4; ++n)
            EXPECT_FLOAT_EQ(expected[p][n], f._planes[p][n]) << "plane " << p;

    struct Case {
        CVector3 center;
        float radius;
        bool inside;
    } cases[] = {
        {CVector3(0, 0, 0), 0.0f, true},
        {CVector3(1, 0, 0), 0.0f, false},        // on the right plane counts as outside
        {CVector3(0, -1, 0), 0.0f, false},
        {CVector3(0.5f, 0.5f, 0.5f), 0.0f, true},
        {CVector3(1.2f, 0, 0), 0.5f, true},      // -0.2 > -0.5
        {CVector3(1.2f, 0, 0), 0.2f, false},     // exactly -r
        {CVector3(0, 0, -3), 1.5f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, f.SphereInFrustum(c.center, c.radius))
            << c.center.x << "," << c.center.y << "," << c.center.z << " r " << c.radius;
}

TEST(Frustum, PerspectivePlanesAreUnitLengthAndRejectWhatIsBehind)
{
    float projection[16];
    Perspective(90.0f, 4.0f / 3.0f, 0.4f, 4000.0f, projection);
    Frustum f;
    f.UpdateFromMatrices(projection, kIdentity);
    for (int p = 0; p < 6; ++p) {
        const float* q = f._planes[p];
        // The sphere test compares distances with a radius, so a normal of another length would
        // scale every radius.
        EXPECT_NEAR(1.0f, std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]), 1e-5f);
    }
    EXPECT_TRUE(f.SphereInFrustum(CVector3(0, 0, -10), 0.0f));
    EXPECT_LT(Distance(f, Frustum::kNear, CVector3(0, 0, 5)), 0.0f);
    EXPECT_FALSE(f.SphereInFrustum(CVector3(0, 0, 5), 0.0f));
    EXPECT_NEAR(0.0f, Distance(f, Frustum::kNear, CVector3(0, 0, -0.4f)), 1e-4f);
    // 100 units past the far plane is out of a radius of 50's reach; the 30 units of the next
    // check are within it.
    EXPECT_FALSE(f.SphereInFrustum(CVector3(0, 0, -4100), 50.0f));
    EXPECT_TRUE(f.SphereInFrustum(CVector3(0, 0, -4030), 50.0f));
    // 90 degrees vertically: the top plane passes through (0, 10, -10).
    EXPECT_NEAR(0.0f, Distance(f, Frustum::kTop, CVector3(0, 10, -10)), 1e-4f);
    EXPECT_NEAR(0.0f, Distance(f, Frustum::kRight, CVector3(40.0f / 3.0f, 0, -10)), 1e-3f);
    // At depth 10 the right edge is at x = 13.3, and its plane's normal is (-0.6, 0, -0.8). The
    // center's distance is -12 + 8 = -4, so radius 4 only touches and radius 6 reaches in.
    EXPECT_FALSE(f.SphereInFrustum(CVector3(20, 0, -10), 4.0f));
    EXPECT_TRUE(f.SphereInFrustum(CVector3(20, 0, -10), 6.0f));
}

TEST(Frustum, PlanesFollowTheModelviewIntoLocalCoordinates)
{
    float modelview[16];
    Translation(10, 0, 0, modelview);
    Frustum f;
    f.UpdateFromMatrices(kIdentity, modelview);
    // The modelview adds 10 to x, so local -10 lands at the middle of the cube and local 0 lands
    // at x = 10, outside.
    EXPECT_TRUE(f.SphereInFrustum(CVector3(-10, 0, 0), 0.0f));
    EXPECT_FALSE(f.SphereInFrustum(CVector3(0, 0, 0), 0.0f));
    EXPECT_NEAR(1.0f, Distance(f, Frustum::kRight, CVector3(-10, 0, 0)), 1e-6f);
}

TEST(Frustum, DegenerateProjectionLeavesFinitePlanes)
{
    // All plane normals come out with length zero, and dividing by that length would leave NaN in
    // the planes.
    const float zero[16] = {0};
    Frustum f;
    f.UpdateFromMatrices(zero, kIdentity);
    for (int p = 0; p < 6; ++p)
        for (int n = 0; n < 4; ++n)
            EXPECT_TRUE(std::isfinite(f._planes[p][n]));
}
