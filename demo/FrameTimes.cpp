/*
 * Computes the figures of a timed run from the frame lengths gathered in seconds, afresh at each
 * call. Summary puts them on one line, with lengths turned into milliseconds. Without frames, or
 * with a total of zero, the figures are 0 and nothing is divided by zero.
 */
#include "demo/FrameTimes.h"

#include <algorithm>
#include <cstdio>
#include <functional>

double FrameTimes::Total() const
{
    double sum = 0.0;
    for (size_t i = 0; i < _seconds.size(); ++i)
        sum += _seconds[i];
    return sum;
}

double FrameTimes::MeanFPS() const
{
    double total = Total();
    return total > 0.0 ? (double)_seconds.size() / total : 0.0;
}

double FrameTimes::OnePercentLowFPS() const
{
    if (_seconds.empty())
        return 0.0;
    // A copy is sorted, so the frames keep the order they were added in.
    std::vector<double> sorted = _seconds;
    std::sort(sorted.begin(), sorted.end(), std::greater<double>());
    // Of 250 frames the slowest 2 count, of 50 just 1. If those 2 took 0.05 and 0.03 s, the result
    // is 2 / 0.08 = 25.
    size_t count = std::max<size_t>(1, sorted.size() / 100);
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += sorted[i];
    return sum > 0.0 ? (double)count / sum : 0.0;
}

double FrameTimes::LongestSeconds() const
{
    return _seconds.empty() ? 0.0 : *std::max_element(_seconds.begin(), _seconds.end());
}

double FrameTimes::MedianSeconds() const
{
    if (_seconds.empty())
        return 0.0;
    std::vector<double> sorted = _seconds;
    std::sort(sorted.begin(), sorted.end());
    size_t half = sorted.size() / 2;
    // An even count has no middle frame, so the two around the middle are averaged.
    return sorted.size() % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2.0;
}

double FrameTimes::LongestFirstOfLevel() const
{
    return _firstOfLevel.empty() ? 0.0 : *std::max_element(_firstOfLevel.begin(), _firstOfLevel.end());
}

std::string FrameTimes::Summary() const
{
    char text[240];
    std::snprintf(text, sizeof text,
                  "timedemo frames=%zu seconds=%.3f fps_mean=%.1f fps_1pct_low=%.1f longest_ms=%.1f median_ms=%.1f "
                  "first_flyby_ms=%.1f",
                  _seconds.size(), Total(), MeanFPS(), OnePercentLowFPS(), LongestSeconds() * 1000.0,
                  MedianSeconds() * 1000.0, LongestFirstOfLevel() * 1000.0);
    return text;
}
