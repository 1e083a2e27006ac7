#pragma once
#include <SDL.h>

// Every event the menu and the levels consume comes through this pointer (SDL's poll
// by default), so that tests, demos and the robot can feed events without a window.
class EventSource {
public:
    typedef int (*PollFunction)(SDL_Event* event);

    static PollFunction _pollEvent;

    static int Poll(SDL_Event* event) { return _pollEvent(event); }
    static void UseSDL();
};
