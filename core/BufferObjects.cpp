/*
 * Looks up the buffer functions once and offers them to code that keeps static vertex and index
 * data. Available must have returned true before MakeStatic is called, since the function pointers
 * are null until then. The outcome stays in _checked, while _allowed is read at each call and can
 * be switched at any time.
 */
#include "core/BufferObjects.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/GLContext.h"
#include "core/LegacyGL.h"

PFNGLGENBUFFERSPROC BufferObjects::_genBuffers = nullptr;
PFNGLBINDBUFFERPROC BufferObjects::_bindBuffer = nullptr;
PFNGLBUFFERDATAPROC BufferObjects::_bufferData = nullptr;
PFNGLDELETEBUFFERSPROC BufferObjects::_deleteBuffers = nullptr;
PFNGLISBUFFERPROC BufferObjects::_isBuffer = nullptr;
bool BufferObjects::_allowed = true;
int BufferObjects::_checked = 0;

bool BufferObjects::Available()
{
    if (_checked == 0) {
        // Without a context there is no version yet: ask again next time.
        const char* version = (const char*)glGetString(GL_VERSION);
        // A version text that does not begin with two numbers also leaves _checked at 0, so the
        // lookup is tried again.
        int major = 0, minor = 0;
        if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2)
            return false;
        _genBuffers = (PFNGLGENBUFFERSPROC)SDL_GL_GetProcAddress("glGenBuffers");
        _bindBuffer = (PFNGLBINDBUFFERPROC)SDL_GL_GetProcAddress("glBindBuffer");
        _bufferData = (PFNGLBUFFERDATAPROC)SDL_GL_GetProcAddress("glBufferData");
        _deleteBuffers = (PFNGLDELETEBUFFERSPROC)SDL_GL_GetProcAddress("glDeleteBuffers");
        _isBuffer = (PFNGLISBUFFERPROC)SDL_GL_GetProcAddress("glIsBuffer");
        // The browser's emulation reads indexes from a bound buffer as 16 bits whatever their
        // type: there the arrays stay in client memory, where they can be narrowed.
        bool v15 = (major > 1 || (major == 1 && minor >= 5)) && LegacyGL::kWideIndexes;
        bool found = _genBuffers && _bindBuffer && _bufferData && _deleteBuffers && _isBuffer;
        // A non-null address alone is not enough, so the version counts too: "1.4" gives -1 even
        // when all five were found, "2.1" gives 1.
        _checked = v15 && found ? 1 : -1;
    }
    return _allowed && _checked == 1;
}

void BufferObjects::UnbindAll()
{
    if (_checked != 1)
        return;
    _bindBuffer(GL_ARRAY_BUFFER, 0);
    _bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

GLuint BufferObjects::MakeStatic(const void* first, size_t firstBytes, const void* second, size_t secondBytes)
{
    // Both parts are joined first because glBufferData takes one block: with 120 and 60 bytes, the
    // second part starts at offset 120 of the buffer.
    std::vector<char> bytes(firstBytes + secondBytes);
    std::memcpy(bytes.data(), first, firstBytes);
    std::memcpy(bytes.data() + firstBytes, second, secondBytes);
    GLuint name = 0;
    _genBuffers(1, &name);
    _bindBuffer(GL_ARRAY_BUFFER, name);
    _bufferData(GL_ARRAY_BUFFER, (GLsizeiptr)bytes.size(), bytes.data(), GL_STATIC_DRAW);
    // With a buffer left bound, later client-array pointers would be read as offsets into it.
    _bindBuffer(GL_ARRAY_BUFFER, 0);
    return name;
}

void BufferObjects::Release(GLuint& name, int context)
{
    if (name != 0 && GLContext::Current(context))
        _deleteBuffers(1, &name);
    name = 0;
}
