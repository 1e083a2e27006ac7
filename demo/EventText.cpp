/*
 * Turns an SDL event into a line of decimal numbers and back, the type first. Write and Read must
 * list the fields of each type in the same order, since the text carries no names. Read takes the
 * numbers from DemoText, checks their count and ranges for the type, and only then narrows them
 * into the event. A type without a case of its own travels as its number alone.
 */
#include "demo/EventText.h"

#include <cstdio>
#include <cstring>

#include "demo/DemoText.h"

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
    // snprintf returns the length the whole text needs, so a result equal to size already means a
    // cut: the ending NUL takes one place.
    return n >= 0 && (size_t)n < size;
}

bool EventText::Read(const char* text, SDL_Event& event)
{
    // Fields that the text does not carry read as zero, and after a refusal the event may hold
    // nothing but its type.
    std::memset(&event, 0, sizeof event);
    // Every field is checked against the type it fills before it is used.
    long long v[8];
    // The longest event has 7 numbers. An eighth fits here and is refused by the field count; a
    // ninth makes Numbers return -1.
    int count = DemoText::Numbers(text, v, 8);
    // The type is checked while still a long long: cast to Uint8 first, 258 would pass as 2, a key
    // press.
    if (count < 1 || v[0] < 0 || v[0] >= SDL_NUMEVENTS)
        return false;
    const long long* f = v + 1;
    int fields = count - 1;
    event.type = (Uint8)v[0];
    switch (v[0]) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Three bytes, then the key symbol, then two 16-bit values. The symbol stays below
        // SDLK_LAST, the size of a table with one entry for each key.
        if (fields != 6 || !DemoText::Within(f, 3, 0, 255) || f[3] < 0 || f[3] >= SDLK_LAST ||
            !DemoText::Within(f + 4, 2, 0, 0xFFFF))
            return false;
        event.key.which = (Uint8)f[0];
        event.key.state = (Uint8)f[1];
        event.key.keysym.scancode = (Uint8)f[2];
        event.key.keysym.sym = (SDLKey)f[3];
        event.key.keysym.mod = (SDLMod)f[4];
        event.key.keysym.unicode = (Uint16)f[5];
        return true;
    case SDL_MOUSEMOTION:
        // Positions are unsigned and motions signed: "4 0 0 100 50 -3 2" is a move to 100, 50 by 3
        // to the left and 2 down.
        if (fields != 6 || !DemoText::Within(f, 2, 0, 255) || !DemoText::Within(f + 2, 2, 0, 0xFFFF) ||
            !DemoText::Within(f + 4, 2, -32768, 32767))
            return false;
        event.motion.which = (Uint8)f[0];
        event.motion.state = (Uint8)f[1];
        event.motion.x = (Uint16)f[2];
        event.motion.y = (Uint16)f[3];
        event.motion.xrel = (Sint16)f[4];
        event.motion.yrel = (Sint16)f[5];
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (fields != 5 || !DemoText::Within(f, 3, 0, 255) || !DemoText::Within(f + 3, 2, 0, 0xFFFF))
            return false;
        event.button.which = (Uint8)f[0];
        event.button.button = (Uint8)f[1];
        event.button.state = (Uint8)f[2];
        event.button.x = (Uint16)f[3];
        event.button.y = (Uint16)f[4];
        return true;
    case SDL_ACTIVEEVENT:
        if (fields != 2 || !DemoText::Within(f, 2, 0, 255))
            return false;
        event.active.gain = (Uint8)f[0];
        event.active.state = (Uint8)f[1];
        return true;
    case SDL_VIDEORESIZE:
        // A side of 0 is refused, as is one above kWindowSide.
        if (fields != 2 || !DemoText::Within(f, 2, 1, DemoText::kWindowSide))
            return false;
        event.resize.w = (int)f[0];
        event.resize.h = (int)f[1];
        return true;
    default:
        // Matches the default case of Write; a number after such a type makes the line invalid.
        return fields == 0;
    }
}
