#include "core/EventSource.h"

#include "core/HeldKeys.h"

static int SDLPoll(SDL_Event* event)
{
    return SDL_PollEvent(event);
}

EventSource::PollFunction EventSource::_pollEvent = SDLPoll;

void EventSource::UseSDL()
{
    _pollEvent = SDLPoll;
}

int EventSource::Poll(SDL_Event* event)
{
    while (_pollEvent(event)) {
        if (HeldKeys::Observe(*event))
            return 1;
    }
    return 0;
}
