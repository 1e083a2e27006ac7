#pragma once
#include "core/Seams.h"

// The millisecond counter behind every GlobalTime: the seams' ticks (SDL's unless a stand-in
// drives time).
class TickSource {
public:
    static unsigned int Now() { return Seams::Installed().Ticks(); }
};
