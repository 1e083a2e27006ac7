#pragma once
// What the desktop's SDL 1.2 and glibc give the game and Emscripten's libraries name
// otherwise or leave out; included before every (C++) source of the web build, so the
// game's own files stay as they are.
#include <stddef.h>
#include <stdint.h>

#include <SDL.h>
#include <SDL_opengl.h>
#include <GL/glu.h>

#include "web/GlibcRandom.h"

extern "C" {

// Emscripten's SDL keeps the 1.2 call in its JavaScript without declaring it.
Uint8* SDL_GetKeyState(int* numkeys);
// dlmalloc has it, the headers do not say so.
int malloc_trim(size_t pad);

// glibc's reentrant generator (web/GlibcRandom), so the game draws the same numbers as on
// the desktop.
struct random_data : GlibcRandom::State {
};
int random_r(struct random_data* buf, int32_t* result);
int srandom_r(unsigned int seed, struct random_data* buf);
int initstate_r(unsigned int seed, char* statebuf, size_t statelen, struct random_data* buf);

}

// A page swaps once per display refresh whatever is asked: an attribute the browser's SDL
// knows and leaves unused takes the request.
#define SDL_GL_SWAP_CONTROL SDL_GL_RETAINED_BACKING
#define SDL_NUMEVENTS SDL_LASTEVENT
// Its decoded pictures hold their pixels in memory already, and in GL mode it keeps no
// canvas to lock them from again.
#undef SDL_MUSTLOCK
#define SDL_MUSTLOCK(surface) 0
// Its streams are numbers, not records of functions: closing goes through its own call.
#undef SDL_RWclose
#define SDL_RWclose(stream) (SDL_FreeRW(stream), 0)
