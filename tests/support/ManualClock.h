#pragma once
#include "core/TickSource.h"

// Drives every GlobalTime by hand while alive; restores SDL's ticks afterwards.
class ManualClock {
public:
    static unsigned int _now;

    ManualClock(unsigned int start = 1000) { _now = start; TickSource::_getTicks = Ticks; }
    ~ManualClock() { TickSource::UseSDL(); }
    void Advance(unsigned int ms) { _now += ms; }
    void Set(unsigned int ms) { _now = ms; }

    static unsigned int Ticks() { return _now; }
};
