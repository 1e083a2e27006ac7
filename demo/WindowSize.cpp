/*
 * Asks SDL for its video surface and takes the size from it.
 */
#include "demo/WindowSize.h"

#include <SDL.h>

void WindowSize::OfVideo(int* width, int* height)
{
    SDL_Surface* surface = SDL_GetVideoSurface();
    *width = surface ? surface->w : 0;
    *height = surface ? surface->h : 0;
}
