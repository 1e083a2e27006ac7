#include "core/HeldKeys.h"

#include <cstring>

Uint8 HeldKeys::_down[SDLK_LAST];
Uint8 HeldKeys::_stale[SDLK_LAST];

static bool InRange(int key)
{
    return key >= 0 && key < SDLK_LAST;
}

bool HeldKeys::Observe(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
        return true;
    int key = event.key.keysym.sym;
    if (!InRange(key))
        return true;
    if (event.type == SDL_KEYUP) {
        _down[key] = 0;
        _stale[key] = 0;
        return true;
    }
    if (!_down[key]) {
        _down[key] = 1;
        _stale[key] = 0;
        return true;
    }
    return !_stale[key];
}

void HeldKeys::NewState(const Uint8* keyState)
{
    // Only presses already taken count: one still in the queue was made for the new
    // state. A key the array shows released has its release still to come.
    for (int key = 0; key < SDLK_LAST; ++key) {
        if (keyState && !keyState[key])
            _down[key] = 0;
        _stale[key] = _down[key];
    }
}

bool HeldKeys::Held(const Uint8* keyState, SDLKey key)
{
    return keyState && InRange(key) && keyState[key] && !_stale[key];
}

void HeldKeys::Forget()
{
    std::memset(_down, 0, sizeof(_down));
    std::memset(_stale, 0, sizeof(_stale));
}
