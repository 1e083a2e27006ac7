#include <SDL.h>
#include <SDL_image.h>

// The browser's SDL_image decodes any picture through one call (stb_image from memory);
// the game asks by format, as the desktop's library lets it.

// The lowest bit of mask, as SDL counts a channel's shift.
static Uint8 ShiftOf(Uint32 mask)
{
    Uint8 shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Its surfaces come with the channel masks only; the shifts and losses, which the game
// reads the pixels by, are filled in here (8 bits a channel, none lost).
static SDL_Surface* Decode(SDL_RWops* source)
{
    SDL_Surface* surface = IMG_Load_RW(source, 0);
    if (!surface || !surface->format)
        return surface;
    SDL_PixelFormat* f = surface->format;
    f->Rshift = ShiftOf(f->Rmask);
    f->Gshift = ShiftOf(f->Gmask);
    f->Bshift = ShiftOf(f->Bmask);
    f->Ashift = ShiftOf(f->Amask);
    f->Rloss = f->Rmask ? 0 : 8;
    f->Gloss = f->Gmask ? 0 : 8;
    f->Bloss = f->Bmask ? 0 : 8;
    f->Aloss = f->Amask ? 0 : 8;
    return surface;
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
