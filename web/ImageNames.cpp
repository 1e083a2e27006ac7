#include <SDL.h>
#include <SDL_image.h>

// The browser's SDL_image decodes any picture through one call (stb_image from memory);
// the game asks by format, as the desktop's library lets it.

static SDL_Surface* Decode(SDL_RWops* source)
{
    return IMG_Load_RW(source, 0);
}

extern "C" SDL_Surface* IMG_LoadPNG_RW(SDL_RWops* source)
{
    return Decode(source);
}

extern "C" SDL_Surface* IMG_LoadJPG_RW(SDL_RWops* source)
{
    return Decode(source);
}

// The browser's SDL drops freed streams from the end of its table, down to its first
// entry; the next stream then gets number 0, which reads as a null pointer to the game.
// One stream open for the whole run keeps the table from emptying.
static SDL_RWops* const gFirstStream = SDL_RWFromConstMem("", 0);
