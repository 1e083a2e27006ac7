#pragma once
#include <string>
#include <vector>

// Frame lengths of a timed run and the figures made of them.
class FrameTimes {
public:
    std::vector<double> _seconds;

    void Add(double seconds) { _seconds.push_back(seconds); }
    double Total() const;
    double MeanFPS() const;
    // The frame rate over the slowest hundredth of the frames (at least one frame).
    double OnePercentLowFPS() const;
    // "timedemo frames=N seconds=S fps_mean=F fps_1pct_low=L"
    std::string Summary() const;
};
