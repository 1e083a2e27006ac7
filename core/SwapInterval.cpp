#include "core/SwapInterval.h"

#include <SDL.h>

int SwapInterval::_interval = 1;

void SwapInterval::RequestOnePerRefresh()
{
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, _interval);
}
