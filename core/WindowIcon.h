#pragma once

// The game's 48-pixel desktop icon on its window, set before the window first opens (SDL
// takes an icon only then). The icon stands beside the data set, where the build and the
// installation put the desktop icons, so the data set and its checksum stay as they are.
class WindowIcon {
public:
    static const char* const kCandidates[];
    static const int kNumCandidates;

    // The first candidate that loads (relative ones from the folder holding "data");
    // false, with one line naming where it looked, when none does.
    static bool Set();
};
