#include "demo/EventText.h"

#include <cstdio>
#include <cstring>

bool EventText::Write(const SDL_Event& event, char* text, size_t size)
{
    int n;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        n = std::snprintf(text, size, "%u %u %u %u %u %u %u", event.type, event.key.which, event.key.state,
                          event.key.keysym.scancode, (unsigned)event.key.keysym.sym, (unsigned)event.key.keysym.mod,
                          event.key.keysym.unicode);
        break;
    case SDL_MOUSEMOTION:
        n = std::snprintf(text, size, "%u %u %u %u %u %i %i", event.type, event.motion.which, event.motion.state,
                          event.motion.x, event.motion.y, event.motion.xrel, event.motion.yrel);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        n = std::snprintf(text, size, "%u %u %u %u %u %u", event.type, event.button.which, event.button.button,
                          event.button.state, event.button.x, event.button.y);
        break;
    case SDL_ACTIVEEVENT:
        n = std::snprintf(text, size, "%u %u %u", event.type, event.active.gain, event.active.state);
        break;
    case SDL_VIDEORESIZE:
        n = std::snprintf(text, size, "%u %i %i", event.type, event.resize.w, event.resize.h);
        break;
    default:
        n = std::snprintf(text, size, "%u", event.type);
        break;
    }
    return n >= 0 && (size_t)n < size;
}

bool EventText::Read(const char* text, SDL_Event& event)
{
    std::memset(&event, 0, sizeof event);
    unsigned type = 0;
    int used = 0;
    if (std::sscanf(text, "%u%n", &type, &used) != 1 || type >= SDL_NUMEVENTS)
        return false;
    const char* rest = text + used;
    event.type = (Uint8)type;
    unsigned a, b, c, d, e, f;
    int x, y;
    switch (type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (std::sscanf(rest, "%u %u %u %u %u %u", &a, &b, &c, &d, &e, &f) != 6)
            return false;
        event.key.which = (Uint8)a;
        event.key.state = (Uint8)b;
        event.key.keysym.scancode = (Uint8)c;
        event.key.keysym.sym = (SDLKey)d;
        event.key.keysym.mod = (SDLMod)e;
        event.key.keysym.unicode = (Uint16)f;
        return true;
    case SDL_MOUSEMOTION:
        if (std::sscanf(rest, "%u %u %u %u %i %i", &a, &b, &c, &d, &x, &y) != 6)
            return false;
        event.motion.which = (Uint8)a;
        event.motion.state = (Uint8)b;
        event.motion.x = (Uint16)c;
        event.motion.y = (Uint16)d;
        event.motion.xrel = (Sint16)x;
        event.motion.yrel = (Sint16)y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (std::sscanf(rest, "%u %u %u %u %u", &a, &b, &c, &d, &e) != 5)
            return false;
        event.button.which = (Uint8)a;
        event.button.button = (Uint8)b;
        event.button.state = (Uint8)c;
        event.button.x = (Uint16)d;
        event.button.y = (Uint16)e;
        return true;
    case SDL_ACTIVEEVENT:
        if (std::sscanf(rest, "%u %u", &a, &b) != 2)
            return false;
        event.active.gain = (Uint8)a;
        event.active.state = (Uint8)b;
        return true;
    case SDL_VIDEORESIZE:
        if (std::sscanf(rest, "%i %i", &x, &y) != 2)
            return false;
        event.resize.w = x;
        event.resize.h = y;
        return true;
    default:
        return true;
    }
}
