#include "core/SwapInterval.h"

#include <SDL.h>

void SwapInterval::RequestOnePerRefresh()
{
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1);
}
