#include "core/Seams.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// In a page the loops must give the browser its turn: each swap waits, through Asyncify,
// for the next display refresh, so the picture shows and the frame rate follows the
// display. The browser's SDL keeps no relative mouse motion: the motion events polled sum it.
EM_ASYNC_JS(void, WaitForNextRefresh, (), {
    await new Promise(function(resume) { requestAnimationFrame(function() { resume(); }); });
});

static int gMotionX = 0;
static int gMotionY = 0;

static void NoteEvent(const SDL_Event* event)
{
    if (event && event->type == SDL_MOUSEMOTION) {
        gMotionX += event->motion.xrel;
        gMotionY += event->motion.yrel;
    }
}

static Uint8 RelativeMotion(int* x, int* y)
{
    if (x)
        *x = gMotionX;
    if (y)
        *y = gMotionY;
    gMotionX = gMotionY = 0;
    return SDL_GetMouseState(nullptr, nullptr);
}

static void AfterSwap()
{
    WaitForNextRefresh();
}
#else
static void NoteEvent(const SDL_Event*)
{
}

static Uint8 RelativeMotion(int* x, int* y)
{
    return SDL_GetRelativeMouseState(x, y);
}

static void AfterSwap()
{
}
#endif

unsigned int Seams::Ticks()
{
    return SDL_GetTicks();
}

int Seams::Poll(SDL_Event* event)
{
    int polled = SDL_PollEvent(event);
    if (polled)
        NoteEvent(event);
    return polled;
}

int Seams::KeyState(Uint8** keys)
{
    int count = 0;
    *keys = SDL_GetKeyState(&count);
    return count;
}

Uint8 Seams::RelativeMouse(int* x, int* y)
{
    return RelativeMotion(x, y);
}

Uint8 Seams::Mouse(int* x, int* y)
{
    return SDL_GetMouseState(x, y);
}

void Seams::Swap()
{
    SDL_GL_SwapBuffers();
    AfterSwap();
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
