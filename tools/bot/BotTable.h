#pragma once
#include <cstdio>
#include <vector>

#include "BotRun.h"

// The figures of many runs, one row per level, difficulty and policy: median and spread
// of each measure, the share of completed levels, and one summary line per row.
class BotTable {
public:
    struct Spread {
        float _median, _low, _high, _min, _max;  // low and high: first and third quartile
    };

    std::vector<BotResult> _results;

    void Add(const BotResult& result);

    // Quartiles by linear interpolation between the sorted values; all 0 without values.
    static Spread SpreadOf(std::vector<float> values);
    static const char* PolicyName(int policy);
    // The row's summary line: "bot level=1 difficulty=0 policy=moving runs=10 ...".
    static void FormatLine(int level, int difficulty, int policy, const std::vector<BotResult>& row, char* text,
                           int size);

    // The Markdown table and then the summary lines, rows in level, difficulty, policy order.
    void Print(std::FILE* out) const;
};
