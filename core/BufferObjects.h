#pragma once
#include <SDL_opengl.h>
#include <cstddef>

// OpenGL 1.5 buffer objects, looked up at run time: the headers declare them, but the
// driver behind the context may be older. Models and the terrain keep their static data in one
// when the context offers them, else in client memory.
class BufferObjects {
public:
    static PFNGLGENBUFFERSPROC _genBuffers;
    static PFNGLBINDBUFFERPROC _bindBuffer;
    static PFNGLBUFFERDATAPROC _bufferData;
    static PFNGLDELETEBUFFERSPROC _deleteBuffers;
    static PFNGLISBUFFERPROC _isBuffer;
    // Off: every model takes the client-memory path (to compare both).
    static bool _allowed;

    // Whether the current context has them; the first call with a context looks them up.
    static bool Available();
    // Back to no buffer on both targets, for client arrays and for drawing code that follows.
    static void UnbindAll();
    // A new static buffer holding `first` then `second`, made in the current context.
    static GLuint MakeStatic(const void* first, size_t firstBytes, const void* second, size_t secondBytes);
    // Deletes `name` if its context (a GLContext generation) is still the current one, and
    // forgets it either way.
    static void Release(GLuint& name, int context);

private:
    static int _checked;  // 0 not yet, 1 there, -1 missing
};
