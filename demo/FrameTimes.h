#pragma once
#include <string>
#include <vector>

// Frame lengths of a timed run and the figures made of them.
class FrameTimes {
public:
    std::vector<double> _seconds;
    // Each level's first frame, from the start of its drawing (its load left out).
    std::vector<double> _firstOfLevel;

    void Add(double seconds) { _seconds.push_back(seconds); }
    void AddFirstOfLevel(double seconds) { _firstOfLevel.push_back(seconds); }
    double Total() const;
    double MeanFPS() const;
    // The frame rate over the slowest hundredth of the frames (at least one frame).
    double OnePercentLowFPS() const;
    double LongestSeconds() const;
    double MedianSeconds() const;
    // The longest of the levels' first frames.
    double LongestFirstOfLevel() const;
    // "timedemo frames=N seconds=S fps_mean=F fps_1pct_low=L longest_ms=M median_ms=D
    // first_flyby_ms=B"
    std::string Summary() const;
};
