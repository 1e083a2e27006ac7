#pragma once
#include <SDL.h>

// Keyboard and mouse reads go through these pointers (SDL's by default) so that
// logic tests can feed keys and mouse motion without a window.
class InputState {
public:
    typedef Uint8* (*KeyStateFunction)(int* numKeys);
    typedef Uint8 (*MouseStateFunction)(int* x, int* y);

    static KeyStateFunction _getKeyState;
    static MouseStateFunction _getRelativeMouseState;
    static MouseStateFunction _getMouseState;

    static void UseSDL();
};
