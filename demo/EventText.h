#pragma once
#include <SDL.h>
#include <cstddef>

// One SDL event as a line of numbers, "<type> <fields...>", and back. Keys, mouse,
// window and quit events keep every field; other kinds keep their type alone.
class EventText {
public:
    // False when the text does not fit size.
    static bool Write(const SDL_Event& event, char* text, size_t size);
    // False when the line is not an event of a known kind with all its fields.
    static bool Read(const char* text, SDL_Event& event);
};
