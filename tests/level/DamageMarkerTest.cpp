/*
 * Checks the arithmetic behind the on-screen arrow that shows where a hit came from, without
 * drawing anything. Bearing turns the eye, the look-at point and the origin of the hit into an
 * angle, EdgePoint turns that angle into a place on the border of an 800 by 600 view, and Opacity
 * fades the arrow with age. The functions are static and share no state, so each is tested from a
 * table or a few direct calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "level/DamageMarker.h"

namespace {

const float kPi = 3.14159265f;

}  // namespace

TEST(DamageMarker, BearingIsMeasuredFromTheViewOnTheGround)
{
    const CVector3 up(0, 1, 0);
    const CVector3 eye(100, 50, 100);
    // Bearings are radians, zero ahead, positive to the right and negative to the left. Only the
    // ground part of the view counts: the steep case looks 950 down but 1 along -z, so a hit from
    // +z is still behind.
    struct Case {
        const char* what;
        CVector3 view;    // absolute look-at point
        CVector3 origin;  // where the hit came from
        float bearing;
    } cases[] = {
        {"ahead, looking down -z", CVector3(100, 50, 0), CVector3(100, 50, -400), 0.0f},
        {"right, looking down -z", CVector3(100, 50, 0), CVector3(300, 50, 100), kPi / 2},
        {"left, looking down -z", CVector3(100, 50, 0), CVector3(-300, 50, 100), -kPi / 2},
        {"behind, looking down -z", CVector3(100, 50, 0), CVector3(100, 50, 900), kPi},
        {"behind, looking down +x", CVector3(200, 50, 100), CVector3(0, 50, 100), kPi},
        {"right, looking down +x", CVector3(200, 50, 100), CVector3(100, 50, 300), kPi / 2},
        {"left, looking down +x", CVector3(200, 50, 100), CVector3(100, 50, -300), -kPi / 2},
        {"height does not count", CVector3(100, 50, 0), CVector3(300, 900, 100), kPi / 2},
        {"looking down steeply", CVector3(100, -900, 99), CVector3(100, 50, 900), kPi},
        {"ahead to the right", CVector3(100, 50, 0), CVector3(200, 50, 0), kPi / 4},
    };
    for (const Case& c : cases) {
        // 99 is no valid bearing, so a call that returns true without writing its result fails the
        // comparison.
        float bearing = 99.0f;
        ASSERT_TRUE(DamageMarker::Bearing(eye, c.view, up, c.origin, &bearing)) << c.what;
        // Behind may come out as +pi or -pi.
        float difference = std::remainder(bearing - c.bearing, 2 * kPi);
        // For example, -pi against an expected pi differs by -2 pi, which the remainder turns into
        // 0.
        EXPECT_NEAR(difference, 0.0f, 1e-4f) << c.what << ": " << bearing;
    }
}

TEST(DamageMarker, NoBearingWithoutADirection)
{
    const CVector3 up(0, 1, 0);
    const CVector3 eye(0, 0, 0);
    float bearing = 0.0f;
    // In each of these calls either the hit or the view has no length left once height is ignored,
    // so there is no angle to measure and Bearing returns false.
    EXPECT_FALSE(DamageMarker::Bearing(eye, CVector3(0, 0, -1), up, CVector3(0, 500, 0), &bearing))
        << "straight above the eye";
    EXPECT_FALSE(DamageMarker::Bearing(eye, CVector3(0, 0, -1), up, eye, &bearing)) << "at the eye";
    EXPECT_FALSE(DamageMarker::Bearing(eye, CVector3(0, 10, 0), up, CVector3(5, 0, 0), &bearing))
        << "looking straight up";
}

TEST(DamageMarker, TheArrowSitsOnTheEdgeOnTheHitsSide)
{
    const float m = DamageMarker::kMargin;
    // The centre is (400, 300) and y grows downwards, so ahead means y = m. At 45 degrees x and y
    // move equally, and the shorter reach of 300 - m is used up first.
    struct Case {
        const char* what;
        float bearing, x, y;
    } cases[] = {
        {"ahead: top", 0.0f, 400, m},
        {"right: right edge", kPi / 2, 800 - m, 300},
        {"behind: bottom", kPi, 400, 600 - m},
        {"left: left edge", -kPi / 2, m, 300},
        // 45 degrees right meets the top edge first (the view is wider than high).
        {"ahead right: top", kPi / 4, 400 + (300 - m), m},
        {"behind left: bottom", -3 * kPi / 4, 400 - (300 - m), 600 - m},
    };
    for (const Case& c : cases) {
        float x = 0, y = 0;
        DamageMarker::EdgePoint(c.bearing, &x, &y);
        EXPECT_NEAR(x, c.x, 0.01f) << c.what;
        EXPECT_NEAR(y, c.y, 0.01f) << c.what;
    }
}

TEST(DamageMarker, HoldsThenFadesWithinASecond)
{
    // Opacity stays 1 up to about 500 ms and then falls in a straight line, (1000 - age) / 500:
    // 750 gives 0.5 and 999 gives 0.002. Later ages stay at 0 and do not go negative.
    struct Case {
        float age, opacity;
    } cases[] = {{0, 1}, {300, 1}, {499, 1}, {750, 0.5f}, {999, 0.002f}, {1000, 0}, {5000, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(DamageMarker::Opacity(c.age), c.opacity, 1e-3f) << c.age;
}
