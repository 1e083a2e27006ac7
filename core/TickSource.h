#pragma once

// The millisecond counter behind every GlobalTime. SDL's by default; tests replace
// _getTicks to drive time by hand.
class TickSource {
public:
    typedef unsigned int (*TickFunction)();

    static TickFunction _getTicks;

    static unsigned int Now() { return _getTicks(); }
    static void UseSDL();
};
