#include "core/SwapInterval.h"

#include <SDL.h>

#include "core/Seams.h"

void SwapInterval::RequestOnePerRefresh()
{
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, Seams::Installed().SwapInterval());
}
