/*
 * Collects the results of many runs and prints them grouped by level, difficulty and policy. Print
 * filters the stored results into one row per combination, and for each row pulls single fields
 * out as columns of floats, which SpreadOf reduces to median, quartiles and extremes. It writes a
 * Markdown table first and then, from the same rows, one key=value line each through FormatLine.
 */
#include "BotTable.h"

#include <algorithm>

void BotTable::Add(const BotResult& result)
{
    _results.push_back(result);
}

// Takes the values by copy because it sorts them; the caller's order is untouched. An empty list
// gives all zeros.
BotTable::Spread BotTable::SpreadOf(std::vector<float> values)
{
    Spread s = {0, 0, 0, 0, 0};
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    // Reads the value at fraction q of the sorted list, interpolating between neighbours. For 10,
    // 20, 30, 40 and q = 0.25, k is 0.75, so the result is 10 + (20 - 10) * 0.75 = 17.5; the
    // median has k = 1.5 and gives 25.
    auto at = [&values](float q) {
        float k = q * (float)(values.size() - 1);
        size_t i = (size_t)k;
        // The last element has no right neighbour to interpolate with. This also covers a list of
        // one value, where every fraction gives that value.
        if (i + 1 >= values.size())
            return values.back();
        return values[i] + (values[i + 1] - values[i]) * (k - (float)i);
    };
    s._median = at(0.5f);
    s._low = at(0.25f);
    s._high = at(0.75f);
    s._min = values.front();
    s._max = values.back();
    return s;
}

const char* BotTable::PolicyName(int policy)
{
    // Any number other than the standing and careful kinds is printed as "moving".
    return policy == BotPolicy::kStanding ? "standing" : (policy == BotPolicy::kCareful ? "careful" : "moving");
}

namespace {

// The getter picks the field, so one loop serves every column; integer counts are turned into
// floats to share SpreadOf.
std::vector<float> Column(const std::vector<BotResult>& row, float (*get)(const BotResult&))
{
    std::vector<float> values;
    for (const BotResult& r : row)
        values.push_back(get(r));
    return values;
}

float Survival(const BotResult& r) { return r._survival; }
float GameTime(const BotResult& r) { return r._gameTime; }
float Kills(const BotResult& r) { return (float)r._kills; }
float Shields(const BotResult& r) { return (float)r._shields; }
float Objectives(const BotResult& r) { return (float)r._objectives; }

int Completed(const std::vector<BotResult>& row)
{
    int n = 0;
    // Adds the flags up, which counts the completed runs as long as _completed is 0 or 1.
    for (const BotResult& r : row)
        n += r._completed;
    return n;
}

std::vector<BotResult> RowOf(const std::vector<BotResult>& all, int level, int difficulty, int policy)
{
    std::vector<BotResult> row;
    for (const BotResult& r : all)
        if (r._level == level && r._difficulty == difficulty && r._policy == policy)
            row.push_back(r);
    return row;
}

// Whole numbers without a fraction, halves (the median of an even count) with one digit.
void Number(float v, char* text, int size)
{
    // A value that survives the round trip through long has no fraction: 7 prints as "7", while
    // 7.5 fails the test and prints as "7.5".
    if (v == (float)(long)v)
        std::snprintf(text, size, "%ld", (long)v);
    else
        std::snprintf(text, size, "%.1f", v);
}

// Writes the median followed by the range: counts of 2, 5 and 6 become "5 (2-6)".
void Counts(const std::vector<BotResult>& row, float (*get)(const BotResult&), char* text, int size)
{
    BotTable::Spread s = BotTable::SpreadOf(Column(row, get));
    char m[24], lo[24], hi[24];
    Number(s._median, m, sizeof(m));
    Number(s._min, lo, sizeof(lo));
    Number(s._max, hi, sizeof(hi));
    std::snprintf(text, size, "%s (%s-%s)", m, lo, hi);
}

}  // namespace

void BotTable::FormatLine(int level, int difficulty, int policy, const std::vector<BotResult>& row, char* text,
                          int size)
{
    Spread survival = SpreadOf(Column(row, Survival));
    char shields[16];
    Number(SpreadOf(Column(row, Shields))._median, shields, sizeof(shields));
    std::snprintf(text, size, "bot level=%d difficulty=%d policy=%s runs=%d survival_median_s=%.1f shields_median=%s "
                              "completed=%d/%d",
                  level, difficulty, PolicyName(policy), (int)row.size(), survival._median, shields, Completed(row),
                  (int)row.size());
}

void BotTable::Print(std::FILE* out) const
{
    std::fprintf(out, "| level | difficulty | policy | runs | survival s: median | quartiles | min-max | died | "
                      "kills | shields | objectives | completed | game clock s: median |\n");
    std::fprintf(out, "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    // The rows are kept so that the lines after the table need no second filtering; rows[i] and
    // keys[i] always belong together.
    std::vector<std::vector<BotResult>> rows;
    std::vector<int> keys;
    for (int level = 1; level <= 3; ++level)
        for (int difficulty = 0; difficulty <= 2; ++difficulty)
            for (int policy = BotPolicy::kMoving; policy < BotPolicy::kNumKinds; ++policy) {
                std::vector<BotResult> row = RowOf(_results, level, difficulty, policy);
                // Combinations that were not played get no line, and the percentage below can
                // divide by the row's size without meeting zero.
                if (row.empty())
                    continue;
                int died = 0;
                for (const BotResult& r : row)
                    died += r._died;
                Spread s = SpreadOf(Column(row, Survival));
                char kills[96], shields[96], objectives[96];
                Counts(row, Kills, kills, sizeof(kills));
                Counts(row, Shields, shields, sizeof(shields));
                Counts(row, Objectives, objectives, sizeof(objectives));
                int completed = Completed(row);
                std::fprintf(out, "| %d | %d | %s | %d | %.1f | %.1f-%.1f | %.1f-%.1f | %d | %s | %s | %s | %d/%d (%.0f %%) | %.1f |\n",
                             level, difficulty, PolicyName(policy), (int)row.size(), s._median, s._low, s._high,
                             s._min, s._max, died, kills, shields, objectives, completed, (int)row.size(),
                             100.0f * completed / row.size(), SpreadOf(Column(row, GameTime))._median);
                rows.push_back(row);
                // Packs the combination into decimal digits: level 2, difficulty 1, careful (2)
                // gives 212. This works while difficulty and policy stay below 10; a larger value
                // would spill into the next digit.
                keys.push_back(level * 100 + difficulty * 10 + policy);
            }
    std::fprintf(out, "\n");
    for (size_t i = 0; i < rows.size(); ++i) {
        char line[256];
        // Unpacks the digits again: 212 / 100 is 2, 212 / 10 % 10 is 1 and 212 % 10 is 2.
        FormatLine(keys[i] / 100, keys[i] / 10 % 10, keys[i] % 10, rows[i], line, sizeof(line));
        std::fprintf(out, "%s\n", line);
    }
}
