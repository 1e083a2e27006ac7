#pragma once
#include <string>
#include <vector>

// Writes 16-bit PCM WAV files; samples are -1 ... 1, interleaved when there are two channels.
class WavWriter {
public:
    static bool Write(const std::string& path, const std::vector<float>& samples, int rate, int channels);
};
