#pragma once
#include <string>
#include <vector>

// Encodes interleaved stereo samples (-1 ... 1) as Ogg Vorbis. The stream holds exactly the
// samples given, so a track that was composed as a loop plays back as one.
class OggWriter {
public:
    static bool Write(const std::string& path, const std::vector<float>& stereo, int rate, float quality,
                      int serial, const std::string& title);
};
