#pragma once
#include <SDL.h>

#include "core/Seams.h"

// Keyboard and mouse reads, through the seams (SDL's unless a stand-in feeds them).
class InputState {
public:
    // The key state array; numKeys, when given, receives how many keys it holds.
    static Uint8* KeyState(int* numKeys)
    {
        Uint8* keys = nullptr;
        int count = Seams::Installed().KeyState(&keys);
        if (numKeys)
            *numKeys = count;
        return keys;
    }
    static Uint8 RelativeMouse(int* x, int* y) { return Seams::Installed().RelativeMouse(x, y); }
    static Uint8 Mouse(int* x, int* y) { return Seams::Installed().Mouse(x, y); }
};
