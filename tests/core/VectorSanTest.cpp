#include <gtest/gtest.h>

#include "core/CVector3.h"
#include "core/Random.h"

// Zero-length normalising and inverted ranges stay defined behaviour.
TEST(VectorSan, RandomRangeEdgesAreDefined)
{
    EXPECT_EQ(5, randomBetween2(5, 4 + 1));
    EXPECT_EQ(2, randomBetween2(2, 1));  // inverted range: returns low, never divides by zero
}
