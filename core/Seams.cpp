#include "core/Seams.h"

unsigned int Seams::Ticks()
{
    return SDL_GetTicks();
}

int Seams::Poll(SDL_Event* event)
{
    return SDL_PollEvent(event);
}

int Seams::KeyState(Uint8** keys)
{
    int count = 0;
    *keys = SDL_GetKeyState(&count);
    return count;
}

Uint8 Seams::RelativeMouse(int* x, int* y)
{
    return SDL_GetRelativeMouseState(x, y);
}

Uint8 Seams::Mouse(int* x, int* y)
{
    return SDL_GetMouseState(x, y);
}

void Seams::Swap()
{
    SDL_GL_SwapBuffers();
}

int Seams::SwapInterval()
{
    return 1;
}

void Seams::Mark(int)
{
}

void Seams::LevelFrameBegins()
{
}

void Seams::FrameEnd()
{
}

void Seams::GameRuns(const StateOfPlay*)
{
}

Seams& Seams::SDL()
{
    static Seams sdl;
    return sdl;
}

Seams* Seams::_installed = nullptr;
