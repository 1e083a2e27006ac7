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
    // The list is made again when next drawn from (after a new context, say).
    int _listStale;

    // Where and how the sky would have been drawn before the terrain.
    struct Placement {
        float _matrix[16];
        float _color[4];
        GLint _cullFace;
    };
    Placement _placement;

    SkyBox(const char* name, float size);
    ~SkyBox();

    void Load(const char* name, float size);
    void Render();
    void MakeList();
    void RenderList();
    void ReloadTextures();
    // Takes the current matrix, colour and culled face as the sky's place, before the terrain
    // is drawn.
    void PlaceBehind();
    // Draws the sky at its place, behind what is drawn: only where the depth is still cleared.
    // Leaves the state as it found it.
    void RenderBehind(bool fog, bool useList);

private:
    SkyBox(const SkyBox&);
    SkyBox& operator=(const SkyBox&);
};
