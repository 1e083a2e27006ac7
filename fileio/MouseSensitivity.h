#pragma once

// The Mouse sensitivity chooser: how far one mouse motion turns the view, as a factor on
// both axes. The default step is the game's first factor, 1.
class MouseSensitivity {
public:
    static const char* const kPrefKey;
    enum { kStepCount = 5, kDefaultStep = 2 };
    static const float kFactors[kStepCount];

    // The factor of a chooser step; a step outside the chooser is the default.
    static float Factor(int step);
};
