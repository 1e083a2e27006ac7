#pragma once
#include <SDL.h>

// Every event the menu and the levels consume comes through the seams' poll (SDL's unless a
// stand-in feeds events), passed through HeldKeys.
class EventSource {
public:
    // The next event, leaving out the repeats of keys held across a change of state.
    static int Poll(SDL_Event* event);
};
