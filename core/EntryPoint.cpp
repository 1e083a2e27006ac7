/*
 * Runs the game from SDL's entry point and returns Init's result as the exit status.
 */
#include <SDL.h>

#include "core/Game.h"

int SDL_main(int argc, char** argv)
{
    int result;
    {
        Game game;
        result = game.Init();
        SDL_WM_GrabInput(SDL_GRAB_OFF);
        SDL_Quit();
    }
    return result;
}
