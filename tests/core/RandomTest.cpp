/*
 * Checks the random helpers by their spread, their exact formula and the number of draws they use,
 * and some vector arithmetic besides. GameRandom's state is shared, so a test that needs known
 * draws seeds it, and seeds it again with the same value to replay them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/CVector2.h"
#include "core/CVector3.h"
#include "core/GameRandom.h"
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
    // The difference of the counts has a standard deviation of sqrt(20000), about 141, so 600
    // leaves room for more than four of them.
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
    // With about 10000 equally likely tenth-steps, 100000 draws give some 10 hits for -500 and 190
    // for 0, against 100 for an ordinary value; the two bounds lie between.
    EXPECT_GT(zero, 140);
}

TEST(Random, ZeroRangeJitterKeepsVectorButConsumesDraws)
{
    GameRandom::Seed(7);
    CVector3 v(1.5f, -2.0f, 3.25f);
    CVector3 m = v.MutatedBy(CVector3(0, 0, 0));
    int next = GameRandom::Next();
    EXPECT_EQ(v.x, m.x);
    EXPECT_EQ(v.y, m.y);
    EXPECT_EQ(v.z, m.z);

    GameRandom::Seed(7);
    // Three draws, one for each axis, are skipped, so the fourth must equal the one taken after
    // the jitter.
    GameRandom::Next(); GameRandom::Next(); GameRandom::Next();
    EXPECT_EQ(GameRandom::Next(), next);
}

TEST(Random, JitterFollowsTheDrawFormula)
{
    GameRandom::Seed(11);
    // The factor runs from 1000 down to -999, so a range of 100 moves x by +100 at most but by
    // -99.9 at least. The first draw goes to x, the second to y.
    int k1 = 1000 - (GameRandom::Next() % 2000);
    int k2 = 1000 - (GameRandom::Next() % 2000);
    GameRandom::Seed(11);
    CVector2 m = CVector2(10, 20).MutatedBy(CVector2(100, 0.5f));
    EXPECT_FLOAT_EQ(10 + 100.0f * k1 * 0.001f, m.x);
    EXPECT_FLOAT_EQ(20 + 0.5f * k2 * 0.001f, m.y);
    EXPECT_LE(m.x, 110.0f);
    EXPECT_GE(m.x, 10 - 99.9f - 0.001f);
}

TEST(Random, TheGameDrawsTheCLibrarySequenceUndisturbedByOtherDraws)
{
    // Seed 1 is rand()'s sequence without srand; the game's draws follow it exactly
    // while something else draws from rand() in between.
    for (unsigned int seed : {1u, 7u}) {
        std::srand(seed);
        // Collected beforehand, since the loop below calls rand() itself.
        std::vector<int> expected;
        for (int i = 0; i < 1000; ++i)
            expected.push_back(std::rand());
        GameRandom::Seed(seed);
        for (int i = 0; i < 1000; ++i) {
            std::rand();
            ASSERT_EQ(expected[i], GameRandom::Next()) << "seed " << seed << " draw " << i;
        }
    }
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
