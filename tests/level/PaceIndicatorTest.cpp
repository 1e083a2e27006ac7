/*
 * Runs PaceIndicator::Lines over a table of time scales and fire intervals and compares the count
 * and text of the lines it writes.
 */
#include <gtest/gtest.h>

#include <string>

#include "level/PaceIndicator.h"

TEST(PaceIndicator, NamesTheFactorsThatDifferFromTheStart)
{
    // The expected fire factor is 100 / interval: 80 gives 1.25, and 64 gives 1.5625, shown as
    // 1.56.
    struct Case {
        float timeScale, interval;
        const char* first;
        const char* second;
    } cases[] = {
        {1.0f, 100.0f, nullptr, nullptr},
        {0.25f, 80.0f, "Time x0.25", "Fire x1.25"},
        {0.25f, 100.0f, "Time x0.25", nullptr},
        {1.0f, 200.0f, "Fire x0.5", nullptr},
        {1.5f * 1.5f * 1.5f, 100.0f, "Time x3.38", nullptr},
        {0.0625f, 100.0f * 0.8f * 0.8f, "Time x0.0625", "Fire x1.56"},
        // After many faster-fire cubes the rate is large; no exponent.
        {1.0f, 0.04f, "Fire x2500", nullptr},
    };
    for (const Case& c : cases) {
        char lines[2][PaceIndicator::kLineLength];
        int n = PaceIndicator::Lines(c.timeScale, c.interval, lines);
        // Lines are packed from index 0, so with the time scale at 1 the fire text is expected in
        // lines[0].
        int expected = (c.first ? 1 : 0) + (c.second ? 1 : 0);
        ASSERT_EQ(n, expected) << c.timeScale << " " << c.interval;
        if (c.first) {
            EXPECT_EQ(std::string(lines[0]), c.first);
        }
        if (c.second) {
            EXPECT_EQ(std::string(lines[1]), c.second);
        }
    }
}
