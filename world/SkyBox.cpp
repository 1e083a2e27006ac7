/*
 * Draws a textured cube around the origin from six images, either as immediate quads or through a
 * display list. Load fills the textures and reserves a list name; the list itself is compiled when
 * RenderBehind first needs it. PlaceBehind must run before RenderBehind, because it stores the
 * matrix, colour and culled face that RenderBehind loads, and the constructor leaves these unset.
 * The list name belongs to one context generation, so it is deleted only while that context is
 * still current.
 */
#include "world/SkyBox.h"

#include <cstdio>
#include <string>

#include "core/GLContext.h"
#include "core/LegacyGL.h"

const char* const SkyBox::kFaceSuffix[6] = {
    "Front.jpg", "Back.jpg", "Left.jpg", "Right.jpg", "Top.jpg", "Bottom.jpg",
};

SkyBox::SkyBox(const char* name, float size)
    : _list(0), _listContext(0), _size(0.0f), _listStale(1)
{
    _baseName[0] = '\0';
    Load(name, size);
}

SkyBox::~SkyBox()
{
    if (_list != 0 && GLContext::Current(_listContext) && LegacyGL::IsList(_list))
        LegacyGL::DeleteLists(_list, 1);
}

// Can be called again to change the sky: the old list goes, and the new name starts stale because
// it holds no geometry yet.
void SkyBox::Load(const char* name, float size)
{
    if (!name)
        name = "";
    std::snprintf(_baseName, sizeof(_baseName), "%s", name);
    // Face names are built apart from _baseName, so a long base name is never cut short.
    for (int face = 0; face < 6; ++face) {
        std::string file = std::string(name) + kFaceSuffix[face];
        _textures[face].Load(file.c_str(), GL_LINEAR, GL_LINEAR, 0);
    }
    _size = size;
    if (_list != 0 && GLContext::Current(_listContext) && LegacyGL::IsList(_list))
        LegacyGL::DeleteLists(_list, 1);
    _list = LegacyGL::GenLists(1);
    _listContext = GLContext::_generation;
    _listStale = 1;
}

namespace {

// With a _size of 100, the corner {1, 1, 1, 0, 0} becomes texture coordinate (1, 1) at vertex (50,
// -50, -50).
struct Corner {
    float s, t;
    int x, y, z;  // 0 = low side, 1 = high side of each axis
};

struct Face {
    int texture;
    Corner corners[4];
};

// Seen from inside, with t = 0 at the top of each image, every side stands upright.
const Face kFaces[6] = {
    {SkyBox::kBack, {{1, 1, 1, 0, 0}, {1, 0, 1, 1, 0}, {0, 0, 0, 1, 0}, {0, 1, 0, 0, 0}}},
    {SkyBox::kFront, {{1, 1, 0, 0, 1}, {1, 0, 0, 1, 1}, {0, 0, 1, 1, 1}, {0, 1, 1, 0, 1}}},
    {SkyBox::kBottom, {{1, 1, 0, 0, 0}, {1, 0, 0, 0, 1}, {0, 0, 1, 0, 1}, {0, 1, 1, 0, 0}}},
    {SkyBox::kTop, {{0, 0, 1, 1, 0}, {0, 1, 1, 1, 1}, {1, 1, 0, 1, 1}, {1, 0, 0, 1, 0}}},
    {SkyBox::kLeft, {{0, 1, 1, 0, 0}, {1, 1, 1, 0, 1}, {1, 0, 1, 1, 1}, {0, 0, 1, 1, 0}}},
    {SkyBox::kRight, {{1, 0, 0, 1, 0}, {0, 0, 0, 1, 1}, {0, 1, 0, 0, 1}, {1, 1, 0, 0, 0}}},
};

}  // namespace

void SkyBox::Render()
{
    glEnable(GL_TEXTURE_2D);
    float h = _size * 0.5f;
    const float side[2] = {-h, h};
    for (const Face& face : kFaces) {
        glBindTexture(GL_TEXTURE_2D, _textures[face.texture]._texID);
        // Clamping keeps linear filtering from mixing in the opposite edge of the image, which
        // would show as seams along the cube.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBegin(GL_QUADS);
        for (const Corner& c : face.corners) {
            glTexCoord2f(c.s, c.t);
            glVertex3f(side[c.x], side[c.y], side[c.z]);
        }
        glEnd();
    }
}

void SkyBox::MakeList()
{
    // Without lists the sky is drawn again each time instead.
    if (!LegacyGL::kDisplayLists)
        return;
    // A replaced context took the old name with it.
    if (!GLContext::Current(_listContext)) {
        _list = LegacyGL::GenLists(1);
        _listContext = GLContext::_generation;
    }
    // Within the same context the name is reused, and compiling replaces what it held.
    LegacyGL::NewList(_list);
    Render();
    LegacyGL::EndList();
}

void SkyBox::RenderList()
{
    if (LegacyGL::kDisplayLists)
        LegacyGL::CallList(_list);
    else
        Render();
}

void SkyBox::ReloadTextures()
{
    for (int face = 0; face < 6; ++face)
        _textures[face].Reload();
}

void SkyBox::PlaceBehind()
{
    glGetFloatv(GL_MODELVIEW_MATRIX, _placement._matrix);
    LegacyGL::GetCurrentColor(_placement._color);
    glGetIntegerv(GL_CULL_FACE_MODE, &_placement._cullFace);
}

void SkyBox::RenderBehind(bool fog, bool useList)
{
    float color[4], coords[4];
    GLint cullFace = GL_BACK, texture = 0;
    GLboolean depthMask = GL_TRUE;
    LegacyGL::GetCurrentColor(color);
    LegacyGL::GetCurrentTexCoords(coords);
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);

    glPushMatrix();
    glLoadMatrixf(_placement._matrix);
    glColor4fv(_placement._color);
    glCullFace((GLenum)_placement._cullFace);
    if (fog)
        glDisable(GL_FOG);
    // At the far end of the depth range the sky passes only where the depth is still cleared.
    glDepthRange(1.0, 1.0);
    // GL_LESS would reject the sky everywhere, as 1.0 is not below a cleared 1.0.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    if (useList) {
        // The list holds only what Render issues, so the placement and depth state set above apply
        // to it without being compiled in.
        if (_listStale)
            MakeList();
        _listStale = 0;
        RenderList();
    } else {
        Render();
    }
    glDepthMask(depthMask);
    // The function and range go back to GL_LESS and 0 to 1, not to saved values, and fog is
    // switched on again whenever `fog` is set: the caller should pass true only if fog was on.
    glDepthFunc(GL_LESS);
    glDepthRange(0.0, 1.0);
    if (fog)
        glEnable(GL_FOG);
    glPopMatrix();

    glBindTexture(GL_TEXTURE_2D, (GLuint)texture);
    LegacyGL::SetCurrentTexCoords(coords);
    glCullFace((GLenum)cullFace);
    glColor4fv(color);
}
