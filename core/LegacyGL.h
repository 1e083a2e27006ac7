#pragma once
#include <SDL_opengl.h>

// The few OpenGL and GLU calls the desktop has and the browser's emulated fixed-function GL
// (WebGL 1 underneath) has not. Everything else is the same on both targets; an owner asks
// here and, where a call is missing, draws another way.
class LegacyGL {
public:
#ifdef __EMSCRIPTEN__
    static constexpr bool kBrowser = true;
#else
    static constexpr bool kBrowser = false;
#endif
    static constexpr bool kDisplayLists = !kBrowser;
    static constexpr bool kGluImaging = !kBrowser;
    static constexpr bool kCurrentTexCoords = !kBrowser;
    static constexpr bool kWideIndexes = !kBrowser;
    static constexpr bool kCombiners = !kBrowser;
    // The browser's glBegin takes GL_QUADS but no quad strip; a triangle strip of the same
    // vertices covers the same quads.
    static constexpr GLenum kQuadStrip = kBrowser ? GL_TRIANGLE_STRIP : GL_QUAD_STRIP;
    static constexpr bool kTexGen = !kBrowser;
    // kCombiners false: no GL 1.3 texture-environment combiners (the emulation's GL_COMBINE
    // makes a shader WebGL refuses), and two texture units' coordinates in one client array
    // overflow its copying: a second texture goes on in a pass of its own.

    // The most vertices one draw of narrowed indexes can name.
    static constexpr unsigned int kNarrowSpan = 65536;

    // Display lists. Where there are none, names are 0, nothing is compiled or called, and
    // the owners draw again each time instead.
    static GLuint GenLists(GLsizei range);
    static void NewList(GLuint list);  // GL_COMPILE
    static void EndList();
    static void CallList(GLuint list);
    static void CallLists(GLuint base, GLsizei count, const GLubyte* offsets);
    static bool IsList(GLuint list);
    static void DeleteLists(GLuint list, GLsizei range);

    // Indexed drawing from client memory. The emulation draws 16-bit indexes only
    // (kWideIndexes false): there each of `indexes`, less `base`, is sent as 16 bits, and the
    // caller has moved its array pointers `base` vertices on and keeps high - base below
    // kNarrowSpan. Elsewhere the 32-bit indexes go as they are (and `base` is 0).
    static void DrawIndexes(GLenum mode, GLuint low, GLuint high, GLsizei count, const GLuint* indexes, GLuint base);
    // Each index less `base`, as 16 bits; false (and nothing written) when one does not fit.
    static bool NarrowIndexes(const GLuint* indexes, GLsizei count, GLuint base, GLushort* out);

    // kCurrentTexCoords false: the emulation keeps no current texture coordinate or normal
    // outside glBegin/glEnd, and setting one there writes where its last draw left off.

    // Texture coordinates for units 0 and 1 at once inside glBegin/glEnd; where immediate
    // mode has unit 0 only, for unit 0.
    static void MultiTexCoord2(GLfloat s, GLfloat t);
    // The current texture coordinates outside glBegin/glEnd, kept aside and put back. The
    // emulation has none to keep (each draw brings its own): there `coords` is (0, 0, 0, 1)
    // and putting back does nothing.
    static void GetCurrentTexCoords(GLfloat coords[4]);
    static void SetCurrentTexCoords(const GLfloat coords[4]);
    // The current colour; where it cannot be read back, white.
    static void GetCurrentColor(GLfloat color[4]);

    // Whether 2D texturing is on. The emulation cannot tell (its glIsEnabled knows only
    // WebGL's switches): there it says yes, so that text leaves texturing on after itself.
    static bool Texturing2D();

    // Sphere-mapped texture coordinates for what is drawn next, or back to the drawn ones.
    // The emulation has no texture coordinate generation: there _sphereMapping tells the
    // models to put the same coordinates in their arrays themselves (SphereMapCoords).
    static void SphereMap(bool on);
    static bool _sphereMapping;
    // GL's sphere-map coordinates of `count` vertices of `stride` floats (a normal at
    // `normalAt`, s and t at `coordAt`, a position at `positionAt`) seen through a modelview
    // matrix of rotations, translations and uniform scales (column-major), written in place.
    static void SphereMapCoords(const float modelview[16], float* vertices, int count, int stride, int normalAt,
                                int coordAt, int positionAt);

    // What glPushAttrib(GL_ALL_ATTRIB_BITS) keeps of the state the level's first-frame
    // preparation changes; where there is no attribute stack, the switches below, the depth
    // mask, the culled face and the scissor box alone are kept.
    static constexpr int kKeptSwitchCount = 4;  // fog, scissor test, culling, depth test
    struct Attribs {
        GLboolean _enabled[kKeptSwitchCount];
        GLboolean _depthMask;
        GLint _cullFace;
        GLint _scissor[4];
    };
    static void PushAllAttribs(Attribs* kept);
    static void PopAllAttribs(const Attribs& kept);

    // GLU's image scaling and mipmaps (kGluImaging); elsewhere GLU_INVALID_OPERATION.
    static int ScaleImage(GLenum format, GLint width, GLint height, const void* in, GLint outWidth,
                          GLint outHeight, void* out);
    static int Build2DMipmaps(GLenum format, GLint width, GLint height, const void* pixels);
    static const char* ErrorString(int error);
};
