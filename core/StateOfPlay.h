#pragma once
#include <cstdint>
#include <string>

// The running game as the seams' stand-ins see it: its state digest, for a recording to
// hold at each frame's end and a playback to compare.
class StateOfPlay {
public:
    virtual ~StateOfPlay() {}
    virtual uint64_t DigestHash() const = 0;
    virtual std::string DigestText() const = 0;
};
