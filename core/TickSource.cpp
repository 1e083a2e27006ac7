/*
 * Holds a tick function pointer that UseSDL sets to SDL's counter.
 */
#include "core/TickSource.h"

#include <SDL.h>

static unsigned int SDLTicks()
{
    return SDL_GetTicks();
}

TickSource::TickFunction TickSource::_getTicks = SDLTicks;

void TickSource::UseSDL()
{
    _getTicks = SDLTicks;
}
