#pragma once
#include <SDL.h>

// SDL's key repeat sends a held key's press again and again without a release. A key
// still held when the game changes state (fly-by, landing, play, pause, level, menu)
// was pressed for the old state: its repeats are dropped until it is released and
// pressed again, so that one press never acts twice across a change.
class HeldKeys {
public:
    static Uint8 _down[SDLK_LAST];   // pressed and not released, as the events tell
    static Uint8 _stale[SDLK_LAST];  // held since before the current state began

    // Keeps count of presses and releases; false for a repeat of a stale key, which
    // is then to be dropped.
    static bool Observe(const SDL_Event& event);
    // The state changes: every key whose press has been taken and which is still down
    // (by the key state array, when given) is stale.
    static void NewState(const Uint8* keyState);
    // The key is down in the key state array and was pressed in the current state.
    static bool Held(const Uint8* keyState, SDLKey key);
    static void Forget();
};
