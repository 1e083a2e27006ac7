#include <gtest/gtest.h>

#include <cstdlib>

#include "core/CVector2.h"
#include "core/CVector3.h"
#include "core/Random.h"

TEST(Random, SingleValueRangeAlwaysGivesIt)
{
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(3, randomBetween2(3, 3));
}

TEST(Random, ZeroOneIsEven)
{
    int counts[2] = {0, 0};
    for (int i = 0; i < 20000; ++i) {
        int v = randomBetween2(0, 1);
        ASSERT_TRUE(v == 0 || v == 1);
        counts[v]++;
    }
    EXPECT_NEAR(counts[0], counts[1], 600);
}

TEST(Random, RangeAcrossZeroTruncatesTowardZero)
{
    int low = 0, zero = 0;
    for (int i = 0; i < 100000; ++i) {
        int v = randomBetween2(-500, 500);
        ASSERT_GE(v, -500);
        ASSERT_LE(v, 500);
        if (v == -500) low++;
        if (v == 0) zero++;
    }
    // -500 has one tenth-step, 0 has nineteen, the rest ten.
    EXPECT_LT(low, 60);
    EXPECT_GT(zero, 140);
}

TEST(Random, ZeroRangeJitterKeepsVectorButConsumesDraws)
{
    std::srand(7);
    CVector3 v(1.5f, -2.0f, 3.25f);
    CVector3 m = v.MutatedBy(CVector3(0, 0, 0));
    int next = std::rand();
    EXPECT_EQ(v.x, m.x);
    EXPECT_EQ(v.y, m.y);
    EXPECT_EQ(v.z, m.z);

    std::srand(7);
    std::rand(); std::rand(); std::rand();
    EXPECT_EQ(std::rand(), next);
}

TEST(Random, JitterFollowsTheDrawFormula)
{
    std::srand(11);
    int k1 = 1000 - (std::rand() % 2000);
    int k2 = 1000 - (std::rand() % 2000);
    std::srand(11);
    CVector2 m = CVector2(10, 20).MutatedBy(CVector2(100, 0.5f));
    EXPECT_FLOAT_EQ(10 + 100.0f * k1 * 0.001f, m.x);
    EXPECT_FLOAT_EQ(20 + 0.5f * k2 * 0.001f, m.y);
    EXPECT_LE(m.x, 110.0f);
    EXPECT_GE(m.x, 10 - 99.9f - 0.001f);
}

TEST(Vector, ArithmeticAndCross)
{
    CVector3 a(1, 0, 0), b(0, 1, 0);
    CVector3 c = CVector3::Cross(a, b);
    EXPECT_FLOAT_EQ(1.0f, c.z);
    CVector3 d = (a + b) * 2.0f - a;
    EXPECT_FLOAT_EQ(1.0f, d.x);
    EXPECT_FLOAT_EQ(2.0f, d.y);
    CVector3 n(3, 4, 0);
    EXPECT_FLOAT_EQ(5.0f, n.Length());
    n.Normalize();
    EXPECT_FLOAT_EQ(0.6f, n.x);
    EXPECT_FLOAT_EQ(5.0f, CVector2(3, 4).Length());
}
