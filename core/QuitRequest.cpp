#include "core/QuitRequest.h"

#include <SDL.h>

volatile sig_atomic_t QuitRequest::_requested = 0;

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
    if (sigaction(signalNumber, NULL, &current) == 0 && current.sa_handler == NoteQuit)
        signal(signalNumber, SIG_DFL);
}

void QuitRequest::Catch()
{
    CatchOne(SIGINT);
    CatchOne(SIGTERM);
}

void QuitRequest::HandToSDL()
{
    ReleaseOne(SIGINT);
    ReleaseOne(SIGTERM);
}

void QuitRequest::ForwardPending()
{
    if (!_requested)
        return;
    _requested = 0;
    SDL_Event quit;
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}
