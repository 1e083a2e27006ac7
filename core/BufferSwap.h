#pragma once

// The end of every drawn frame goes through this pointer (SDL's buffer swap by default),
// so that demos can count frames and look at the state a frame left.
class BufferSwap {
public:
    typedef void (*SwapFunction)();

    static SwapFunction _swap;

    static void Swap() { _swap(); }
    static void UseSDL();
};
