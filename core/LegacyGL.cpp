/*
 * Gives drawing code one set of calls with two bodies, chosen at compile time: the desktop's pass
 * on to OpenGL and GLU, the browser's do less, do nothing or answer with fixed values. Sphere-map
 * coordinates and index narrowing are plain arithmetic shared by both. Either SphereMap records
 * its switch in _sphereMapping, and each PushAllAttribs needs its PopAllAttribs.
 */
#include "core/LegacyGL.h"

#include <GL/glu.h>
#include <cmath>
#include <vector>

bool LegacyGL::_sphereMapping = false;

void LegacyGL::SphereMapCoords(const float modelview[16], float* vertices, int count, int stride, int normalAt,
                               int coordAt, int positionAt)
{
    const float* m = modelview;
    for (int i = 0; i < count; ++i) {
        float* v = vertices + (size_t)i * stride;
        const float* n = v + normalAt;
        const float* p = v + positionAt;
        float u[3], e[3];
        for (int r = 0; r < 3; ++r) {
            // The position takes the whole matrix, the normal only its 3x3 part. That is right for
            // normals only while scales are uniform; the length is evened out below.
            u[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
            e[r] = m[r] * n[0] + m[4 + r] * n[1] + m[8 + r] * n[2];
        }
        float ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        float el = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
        // The map's centre stands when there is no direction to work with: a position at the eye,
        // a zero normal, or a reflection along -z, where k is 0.
        float s = 0.5f, t = 0.5f;
        if (ul > 0.0f && el > 0.0f) {
            for (int r = 0; r < 3; ++r) {
                u[r] /= ul;
                e[r] /= el;
            }
            // The eye's ray reflected about the normal, as GL's sphere map takes it.
            float d = e[0] * u[0] + e[1] * u[1] + e[2] * u[2];
            float rx = u[0] - 2.0f * e[0] * d, ry = u[1] - 2.0f * e[1] * d, rz = u[2] - 2.0f * e[2] * d;
            // Example: a vertex straight ahead, u = (0, 0, -1), with its normal halfway between +x
            // and +z gives d = -0.707 and the reflection (1, 0, 0). Then k = 2.83, s = 0.854 and t
            // = 0.5.
            float k = 2.0f * std::sqrt(rx * rx + ry * ry + (rz + 1.0f) * (rz + 1.0f));
            if (k > 0.0f) {
                s = rx / k + 0.5f;
                t = ry / k + 0.5f;
            }
        }
        v[coordAt] = s;
        v[coordAt + 1] = t;
    }
}

void LegacyGL::DrawIndexes(GLenum mode, GLuint low, GLuint high, GLsizei count, const GLuint* indexes, GLuint base)
{
    if (kWideIndexes) {
        glDrawRangeElements(mode, low, high, count, GL_UNSIGNED_INT, indexes);
        return;
    }
    // Kept between calls so that its storage is reused. If one index does not fit, the whole draw
    // is left out.
    static std::vector<GLushort> narrow;
    narrow.resize((size_t)count);
    if (NarrowIndexes(indexes, count, base, narrow.data()))
        glDrawRangeElements(mode, low - base, high - base, count, GL_UNSIGNED_SHORT, narrow.data());
}

// Checks every index before writing the first. The test against base comes first because the
// unsigned subtraction would wrap: with base 70000, index 70002 becomes 2, while 69999 and 135536
// are refused.
bool LegacyGL::NarrowIndexes(const GLuint* indexes, GLsizei count, GLuint base, GLushort* out)
{
    for (GLsizei i = 0; i < count; ++i) {
        if (indexes[i] < base || indexes[i] - base >= kNarrowSpan)
            return false;
    }
    for (GLsizei i = 0; i < count; ++i)
        out[i] = (GLushort)(indexes[i] - base);
    return true;
}

#ifndef __EMSCRIPTEN__

GLuint LegacyGL::GenLists(GLsizei range)
{
    return glGenLists(range);
}

void LegacyGL::NewList(GLuint list)
{
    glNewList(list, GL_COMPILE);
}

void LegacyGL::EndList()
{
    glEndList();
}

void LegacyGL::CallList(GLuint list)
{
    glCallList(list);
}

void LegacyGL::CallLists(GLuint base, GLsizei count, const GLubyte* offsets)
{
    // The list base is shared GL state, so the caller's value is put back. Each byte is added to
    // base: base 100 and offset 65 call list 165.
    GLint kept = 0;
    glGetIntegerv(GL_LIST_BASE, &kept);
    glListBase(base);
    glCallLists(count, GL_UNSIGNED_BYTE, offsets);
    glListBase((GLuint)kept);
}

bool LegacyGL::IsList(GLuint list)
{
    return glIsList(list) == GL_TRUE;
}

void LegacyGL::DeleteLists(GLuint list, GLsizei range)
{
    glDeleteLists(list, range);
}

void LegacyGL::MultiTexCoord2(GLfloat s, GLfloat t)
{
    glMultiTexCoord2f(GL_TEXTURE0, s, t);
    glMultiTexCoord2f(GL_TEXTURE1, s, t);
}

void LegacyGL::GetCurrentTexCoords(GLfloat coords[4])
{
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coords);
}

void LegacyGL::SetCurrentTexCoords(const GLfloat coords[4])
{
    glTexCoord4fv(coords);
}

void LegacyGL::GetCurrentColor(GLfloat color[4])
{
    glGetFloatv(GL_CURRENT_COLOR, color);
}

bool LegacyGL::Texturing2D()
{
    return glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
}

// Generation belongs to the active texture unit, so switch it off with the same unit active as
// when it was switched on.
void LegacyGL::SphereMap(bool on)
{
    _sphereMapping = on;
    if (on) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    } else {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
}

// The state goes on GL's own stack, so the argument is unused. Client state, such as the array
// pointers, is not part of it.
void LegacyGL::PushAllAttribs(Attribs*)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
}

void LegacyGL::PopAllAttribs(const Attribs&)
{
    glPopAttrib();
}

// Returns 0 on success, otherwise a code that ErrorString can name. GLU takes the row alignment of
// both images from the current pixel store settings.
int LegacyGL::ScaleImage(GLenum format, GLint width, GLint height, const void* in, GLint outWidth,
                         GLint outHeight, void* out)
{
    return gluScaleImage(format, width, height, GL_UNSIGNED_BYTE, in, outWidth, outHeight, GL_UNSIGNED_BYTE, out);
}

// The pixel format doubles as the internal format, so it must be one GL accepts as both, as GL_RGB
// and GL_RGBA are.
int LegacyGL::Build2DMipmaps(GLenum format, GLint width, GLint height, const void* pixels)
{
    return gluBuild2DMipmaps(GL_TEXTURE_2D, (GLint)format, width, height, format, GL_UNSIGNED_BYTE, pixels);
}

// GLU owns the string; it is not to be freed.
const char* LegacyGL::ErrorString(int error)
{
    return (const char*)gluErrorString((GLenum)error);
}

#else

namespace {

// The switches the first-frame preparation turns, in the order Attribs keeps them.
const GLenum kKeptSwitches[LegacyGL::kKeptSwitchCount] = {GL_FOG, GL_SCISSOR_TEST, GL_CULL_FACE, GL_DEPTH_TEST};

}  // namespace

// 0 is also what glGenLists gives on failure and is never a valid list name.
GLuint LegacyGL::GenLists(GLsizei)
{
    return 0;
}

void LegacyGL::NewList(GLuint) {}

void LegacyGL::EndList() {}

void LegacyGL::CallList(GLuint) {}

void LegacyGL::CallLists(GLuint, GLsizei, const GLubyte*) {}

bool LegacyGL::IsList(GLuint)
{
    return false;
}

void LegacyGL::DeleteLists(GLuint, GLsizei) {}

void LegacyGL::MultiTexCoord2(GLfloat s, GLfloat t)
{
    glTexCoord2f(s, t);
}

void LegacyGL::GetCurrentTexCoords(GLfloat coords[4])
{
    coords[0] = 0.0f;
    coords[1] = 0.0f;
    coords[2] = 0.0f;
    coords[3] = 1.0f;
}

void LegacyGL::SetCurrentTexCoords(const GLfloat*) {}

void LegacyGL::GetCurrentColor(GLfloat color[4])
{
    for (int i = 0; i < 4; ++i)
        color[i] = 1.0f;
}

bool LegacyGL::Texturing2D()
{
    return true;
}

void LegacyGL::SphereMap(bool on)
{
    _sphereMapping = on;
}

// Nothing is stacked here: *kept is the only copy, so it must last until the matching pop, and
// nested pairs need one each.
void LegacyGL::PushAllAttribs(Attribs* kept)
{
    for (int i = 0; i < kKeptSwitchCount; ++i)
        kept->_enabled[i] = glIsEnabled(kKeptSwitches[i]);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &kept->_depthMask);
    glGetIntegerv(GL_CULL_FACE_MODE, &kept->_cullFace);
    glGetIntegerv(GL_SCISSOR_BOX, kept->_scissor);
}

void LegacyGL::PopAllAttribs(const Attribs& kept)
{
    for (int i = 0; i < kKeptSwitchCount; ++i) {
        if (kept._enabled[i])
            glEnable(kKeptSwitches[i]);
        else
            glDisable(kKeptSwitches[i]);
    }
    // Mask, face and box are put back even where their tests are off, since GL keeps them apart
    // from the switches and they would show at the next enable.
    glDepthMask(kept._depthMask);
    glCullFace((GLenum)kept._cullFace);
    glScissor(kept._scissor[0], kept._scissor[1], kept._scissor[2], kept._scissor[3]);
}

// Fails without touching the output image, so a caller must not use it unless the result is 0.
int LegacyGL::ScaleImage(GLenum, GLint, GLint, const void*, GLint, GLint, void*)
{
    return GLU_INVALID_OPERATION;
}

int LegacyGL::Build2DMipmaps(GLenum, GLint, GLint, const void*)
{
    return GLU_INVALID_OPERATION;
}

const char* LegacyGL::ErrorString(int)
{
    return "not in this GL";
}

#endif
