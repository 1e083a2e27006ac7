#include "core/BufferSwap.h"

#include <SDL.h>

static void SDLSwap()
{
    SDL_GL_SwapBuffers();
}

BufferSwap::SwapFunction BufferSwap::_swap = SDLSwap;
BufferSwap::SwapFunction BufferSwap::_beforeNextSwap = 0;
BufferSwap::SwapFunction BufferSwap::_levelFrameBegins = 0;

void BufferSwap::UseSDL()
{
    _swap = SDLSwap;
}
