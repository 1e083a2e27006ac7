#include "fileio/MouseSensitivity.h"

const char* const MouseSensitivity::kPrefKey = "mousesensitivity";

// Each step about 1.4 times the one before, so that the middle one is 1 exactly.
const float MouseSensitivity::kFactors[kStepCount] = {0.5f, 0.7f, 1.0f, 1.4f, 2.0f};

float MouseSensitivity::Factor(int step)
{
    if (step < 0 || step >= kStepCount)
        return kFactors[kDefaultStep];
    return kFactors[step];
}
