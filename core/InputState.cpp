/*
 * Holds the function pointers for key and mouse reads, each starting on a thin wrapper around the
 * matching SDL call; UseSDL points all three back there after another source was put in.
 */
#include "core/InputState.h"

static Uint8* SDLKeyState(int* numKeys)
{
    return SDL_GetKeyState(numKeys);
}

static Uint8 SDLRelativeMouse(int* x, int* y)
{
    return SDL_GetRelativeMouseState(x, y);
}

static Uint8 SDLMouse(int* x, int* y)
{
    return SDL_GetMouseState(x, y);
}

InputState::KeyStateFunction InputState::_getKeyState = SDLKeyState;
InputState::MouseStateFunction InputState::_getRelativeMouseState = SDLRelativeMouse;
InputState::MouseStateFunction InputState::_getMouseState = SDLMouse;

void InputState::UseSDL()
{
    _getKeyState = SDLKeyState;
    _getRelativeMouseState = SDLRelativeMouse;
    _getMouseState = SDLMouse;
}
