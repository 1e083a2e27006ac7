// The robot's figures: quartiles of a row and the one-line summary each row ends with.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BotTable.h"

namespace {

// Builds one finished run. The memset leaves the fields not named here at zero, which needs
// BotResult to stay plain data: a member with a constructor, such as a string, would be
// overwritten.
BotResult Result(int level, int difficulty, int policy, float survival, int shields, int completed)
{
    BotResult r;
    std::memset(&r, 0, sizeof(r));
    r._level = level;
    r._difficulty = difficulty;
    r._policy = policy;
    r._survival = survival;
    r._shields = shields;
    r._completed = completed;
    r._loaded = 1;
    return r;
}

}  // namespace

TEST(BotTableTest, SpreadGivesMedianQuartilesAndRange)
{
    // The quartiles expected lie between neighbours of the sorted values. For 1, 2, 3, 4 the lower
    // one sits at position 0.25 * 3 = 0.75, giving 1.75, and the upper at 2.25, giving 3.25. No
    // values at all give zeros.
    struct Case {
        std::vector<float> values;
        float median, low, high, min, max;
    } cases[] = {
        {{}, 0, 0, 0, 0, 0},
        {{7}, 7, 7, 7, 7, 7},
        {{3, 1, 2}, 2, 1.5f, 2.5f, 1, 3},
        {{4, 1, 3, 2}, 2.5f, 1.75f, 3.25f, 1, 4},
        {{600, 10, 600, 20, 30}, 30, 20, 600, 10, 600},
    };
    for (const Case& c : cases) {
        BotTable::Spread s = BotTable::SpreadOf(c.values);
        EXPECT_FLOAT_EQ(c.median, s._median);
        EXPECT_FLOAT_EQ(c.low, s._low);
        EXPECT_FLOAT_EQ(c.high, s._high);
        EXPECT_FLOAT_EQ(c.min, s._min);
        EXPECT_FLOAT_EQ(c.max, s._max);
    }
}

TEST(BotTableTest, SummaryLineNamesTheRowAndItsMedians)
{
    // The first row is out of order, so its median of 20 needs sorting. The second has two runs:
    // survival is 12.625, printed as 12.6, and the shields keep their half as 1.5, while a whole
    // median prints as plain 4.
    struct Case {
        std::vector<BotResult> row;
        const char* line;
    } cases[] = {
        {{Result(2, 1, BotPolicy::kStanding, 10, 1, 0), Result(2, 1, BotPolicy::kStanding, 600, 4, 1),
          Result(2, 1, BotPolicy::kStanding, 20, 6, 0)},
         "bot level=2 difficulty=1 policy=standing runs=3 survival_median_s=20.0 shields_median=4 completed=1/3"},
        {{Result(1, 0, BotPolicy::kMoving, 12.25f, 1, 1), Result(1, 0, BotPolicy::kMoving, 13.0f, 2, 1)},
         "bot level=1 difficulty=0 policy=moving runs=2 survival_median_s=12.6 shields_median=1.5 completed=2/2"},
    };
    for (const Case& c : cases) {
        char line[256];
        const BotResult& first = c.row.front();
        BotTable::FormatLine(first._level, first._difficulty, first._policy, c.row, line, sizeof(line));
        EXPECT_STREQ(c.line, line);
    }
}

TEST(BotTableTest, PrintsRowsInLevelDifficultyPolicyOrder)
{
    BotTable table;
    // Added out of order on purpose, so that insertion order cannot pass the test.
    table.Add(Result(3, 2, BotPolicy::kMoving, 50, 0, 0));
    table.Add(Result(1, 0, BotPolicy::kStanding, 5, 0, 0));
    table.Add(Result(1, 0, BotPolicy::kMoving, 200, 7, 1));
    char buffer[4096] = {};
    // One byte less than the buffer is offered, so the last stays zero and ends the text.
    std::FILE* out = fmemopen(buffer, sizeof(buffer) - 1, "w");
    ASSERT_TRUE(out);
    table.Print(out);
    // Closing flushes the stream; the buffer may be incomplete before that.
    std::fclose(out);
    std::string text(buffer);
    size_t a = text.find("bot level=1 difficulty=0 policy=moving");
    size_t b = text.find("bot level=1 difficulty=0 policy=standing");
    size_t c = text.find("bot level=3 difficulty=2 policy=moving");
    // npos is the largest size_t, so a missing last row would pass the order checks below.
    ASSERT_NE(std::string::npos, a);
    ASSERT_NE(std::string::npos, b);
    ASSERT_NE(std::string::npos, c);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // With a single run the median is that run's own 200 seconds.
    EXPECT_NE(std::string::npos, text.find("| 1 | 0 | moving | 1 | 200.0 |"));
}
