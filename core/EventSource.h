#pragma once
#include <SDL.h>

// Every event the menu and the levels consume comes through this pointer (SDL's poll
// by default), so that tests, demos and the robot can feed events without a window.
// Poll passes each through HeldKeys.
class EventSource {
public:
    typedef int (*PollFunction)(SDL_Event* event);

    static PollFunction _pollEvent;

    // The next event, leaving out the repeats of keys held across a change of state.
    static int Poll(SDL_Event* event);
    static void UseSDL();
};
