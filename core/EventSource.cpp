#include "core/EventSource.h"

static int SDLPoll(SDL_Event* event)
{
    return SDL_PollEvent(event);
}

EventSource::PollFunction EventSource::_pollEvent = SDLPoll;

void EventSource::UseSDL()
{
    _pollEvent = SDLPoll;
}
