#pragma once
#include "core/SeamScope.h"
#include "core/StandIn.h"

// Drives every GlobalTime by hand while alive; the seams it found come back afterwards.
class ManualClock : public StandIn {
public:
    unsigned int _now;
    SeamScope _scope;

    explicit ManualClock(unsigned int start = 1000) : _now(start), _scope(this) {}
    void Advance(unsigned int ms) { _now += ms; }
    void Set(unsigned int ms) { _now = ms; }

    unsigned int Ticks() override { return _now; }
};
