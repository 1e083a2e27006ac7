#pragma once
#include <SDL.h>

// SDL events as the machine hands them out, for the tests that feed them to the game.
class SdlEvents {
public:
    // A key pressed (SDL_KEYDOWN) or released (SDL_KEYUP), its state set as SDL sets it.
    static SDL_Event Key(Uint8 type, SDLKey sym)
    {
        SDL_Event event = {};
        event.type = type;
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = sym;
        return event;
    }
    static SDL_Event KeyDown(SDLKey sym) { return Key(SDL_KEYDOWN, sym); }
    // An event with nothing but its type (a quit, a focus change).
    static SDL_Event OfType(Uint8 type)
    {
        SDL_Event event = {};
        event.type = type;
        return event;
    }
};
