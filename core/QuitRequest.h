#pragma once
#include <csignal>

// SIGINT and SIGTERM end the game like a closed window. Before SDL is up a small
// handler only notes the request; SDL's own handlers (installed by SDL_Init when the
// signals are at their default) turn later ones into SDL_QUIT.
class QuitRequest {
public:
    static volatile sig_atomic_t _requested;

    // Notes SIGINT/SIGTERM from now on (signals the parent ignores stay ignored).
    static void Catch();
    // Gives the signals back to their default so that SDL_Init can take them over.
    static void HandToSDL();
    // After SDL_Init: a request noted meanwhile becomes an SDL_QUIT event.
    static void ForwardPending();
};
