/*
 * Copies the functions held by the seams into a set and puts a set back, so that a caller can save
 * them before a change and restore them later.
 */
#include "demo/SeamSet.h"

#include <SDL.h>

SeamSet SeamSet::Current()
{
    // The order is that of the members: both mouse functions have one type, so swapping them would
    // still compile.
    SeamSet seams = {TickSource::_getTicks,         EventSource::_pollEvent,        InputState::_getKeyState,
                     InputState::_getRelativeMouseState, InputState::_getMouseState, BufferSwap::_swap};
    return seams;
}

void SeamSet::Install() const
{
    TickSource::_getTicks = _ticks;
    EventSource::_pollEvent = _poll;
    InputState::_getKeyState = _keys;
    InputState::_getRelativeMouseState = _relativeMouse;
    InputState::_getMouseState = _mouse;
    BufferSwap::_swap = _swap;
}

void SeamSet::VideoSize(int* width, int* height)
{
    SDL_Surface* surface = SDL_GetVideoSurface();
    *width = surface ? surface->w : 0;
    *height = surface ? surface->h : 0;
}
