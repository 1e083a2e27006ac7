/*
 * Carries SIGINT and SIGTERM across the start of SDL. The order is Catch, HandToSDL, SDL_Init,
 * ForwardPending: NoteQuit sets _requested early on, and ForwardPending turns it into an event
 * once video is up.
 */
#include "core/QuitRequest.h"

#include <SDL.h>

volatile sig_atomic_t QuitRequest::_requested = 0;

// Does no more than set a volatile sig_atomic_t, since little else is allowed inside a signal
// handler.
static void NoteQuit(int)
{
    QuitRequest::_requested = 1;
}

static void CatchOne(int signalNumber)
{
    struct sigaction current;
    if (sigaction(signalNumber, NULL, &current) != 0 || current.sa_handler == SIG_IGN)
        return;
    struct sigaction action;
    action.sa_handler = NoteQuit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, NULL);
}

static void ReleaseOne(int signalNumber)
{
    struct sigaction current;
    // Only our own handler is taken off, so an ignored signal stays ignored.
    if (sigaction(signalNumber, NULL, &current) == 0 && current.sa_handler == NoteQuit)
        signal(signalNumber, SIG_DFL);
}

void QuitRequest::Catch()
{
    CatchOne(SIGINT);
    CatchOne(SIGTERM);
}

static void QuitSignals(sigset_t* set)
{
    sigemptyset(set);
    sigaddset(set, SIGINT);
    sigaddset(set, SIGTERM);
}

void QuitRequest::HandToSDL()
{
    // Held back while SDL starts: one arriving between our handler and SDL's would
    // otherwise end the program on the spot.
    sigset_t set;
    QuitSignals(&set);
    sigprocmask(SIG_BLOCK, &set, NULL);
    ReleaseOne(SIGINT);
    ReleaseOne(SIGTERM);
}

void QuitRequest::ForwardPending()
{
    sigset_t set;
    QuitSignals(&set);
    // A signal held back meanwhile is delivered here, to whichever handler is now installed.
    sigprocmask(SIG_UNBLOCK, &set, NULL);
    if (!_requested || !SDL_WasInit(SDL_INIT_VIDEO))
        return;
    _requested = 0;
    SDL_Event quit;
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}
