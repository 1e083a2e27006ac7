#pragma once
#include <SDL_opengl.h>

#include "media/Texture.h"

// The distant surroundings: a cube of six images around the origin of the current matrix.
// The caller places it around the eye and switches depth testing and fog off meanwhile.
class SkyBox {
public:
    enum { kFront = 0, kBack, kLeft, kRight, kTop, kBottom };
    // What each face's picture adds to the base name, in the order above.
    static const char* const kFaceSuffix[6];

    Texture _textures[6];
    char _baseName[64];
    GLuint _list;
    int _listContext;  // GLContext generation of _list
    float _size;

    SkyBox(const char* name, float size);
    ~SkyBox();

    void Load(const char* name, float size);
    void Render();
    void MakeList();
    void RenderList();
    void ReloadTextures();

private:
    SkyBox(const SkyBox&);
    SkyBox& operator=(const SkyBox&);
};
