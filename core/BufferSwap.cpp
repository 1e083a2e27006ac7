#include "core/BufferSwap.h"

#include <SDL.h>

static void SDLSwap()
{
    SDL_GL_SwapBuffers();
}

BufferSwap::SwapFunction BufferSwap::_swap = SDLSwap;

void BufferSwap::UseSDL()
{
    _swap = SDLSwap;
}
