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
    // Right before SDL_Init: holds the signals back and gives them their default, so
    // that SDL_Init takes them over.
    static void HandToSDL();
    // Right after SDL_Init (also a failed one): lets the signals through again, and a
    // request noted before becomes an SDL_QUIT event.
    static void ForwardPending();
};
