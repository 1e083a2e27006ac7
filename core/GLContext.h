#pragma once

// Texture and display-list names belong to the OpenGL context that made them. A change
// of video mode may keep the context (sdl12-compat does) or replace it; Screen counts the
// replacements, and an owner deletes its old names only in the context they came from.
class GLContext {
public:
    static int _generation;

    static bool Current(int generation) { return generation == _generation; }
};
