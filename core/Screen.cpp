/*
 * Brings up SDL video, audio and the OpenGL window, changes the video mode, and reads the picture
 * back for screenshots. Init goes from SDL's start through LoadVideoModes and ClampModeIndex to
 * Resize, and only then sets GL state and makes the font, because GL calls need the context that
 * Resize creates. Resize lets ChooseMode settle _width, _height and _videoFlags; the projection
 * and the pixel reads take their size from these fields. UseModeList and the static helpers for
 * modes and limits get SDL's answers and the environment's texts as arguments, so they decide
 * without asking SDL.
 */
#include "core/Screen.h"

#include <SDL_mixer.h>
#include <SDL_opengl.h>
#include <GL/glu.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/FatalExit.h"
#include "core/GLContext.h"
#include "core/LegacyGL.h"
#include "core/QuitRequest.h"
#include "core/SwapInterval.h"
#include "core/WindowIcon.h"
#include "media/CFont.h"

Screen::Screen()
    : _width(0), _height(0), _bpp(0), _fullScreen(0), _videoFlags(0), _modes(NULL), _modeCount(0),
      _surface(NULL), _font(NULL)
{
    _fallbackMode.x = 0;
    _fallbackMode.y = 0;
    _fallbackMode.w = 800;
    _fallbackMode.h = 600;
    // The list ends in a null entry, as SDL's own does. It points into this object, so a plain
    // member-wise copy would still point at the first object's _fallbackMode.
    _fallbackModes[0] = &_fallbackMode;
    _fallbackModes[1] = NULL;
}

Screen::~Screen()
{
    // _surface is SDL's to free, and so is a mode list it supplied; only the font is owned here.
    // It is null until Init gets that far, and deleting null does nothing.
    delete _font;
}

// The mixer needs an audio device; without one (no sound card, a busy device) the
// game goes on silently on SDL's dummy driver instead of stopping.
static bool OpenAudio(bool audioUp)
{
    if (audioUp && Mix_OpenAudio(44100, AUDIO_S16MSB, 2, 4096) == 0)
        return true;
    std::fprintf(stderr, "Error: Couldn't set 44100 Hz 16-bit audio\n - Reason: %s\n", SDL_GetError());
    if (audioUp)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // SDL picks its audio driver when the subsystem starts, so a running one is shut down first
    // and the variable is set before the restart.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16MSB, 2, 4096) == 0) {
        std::printf("No sound: going on silently\n");
        return true;
    }
    std::fprintf(stderr, "Error: Couldn't set 44100 Hz 16-bit audio\n - Reason: %s\n", SDL_GetError());
    return false;
}

bool Screen::Init(int modeIndex, bool fullScreen, int bpp)
{
    // The hand-over comes before SDL_Init, and ForwardPending follows on both the failing and the
    // succeeding path.
    QuitRequest::HandToSDL();
    // Video and audio come up one after the other: without audio the game can still
    // run, without video it cannot.
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        QuitRequest::ForwardPending();
        std::fprintf(stderr, "Failed initializing SDL Video or Audio : %s\n", SDL_GetError());
        return false;
    }
    QuitRequest::ForwardPending();
    // With no X server SDL falls back on a driver that draws nowhere, and the game would
    // run unseen at full speed until killed.
    char driver[64] = "";
    if (!SDL_VideoDriverName(driver, sizeof driver))
        driver[0] = '\0';
    if (WithoutDisplay(driver, std::getenv("SDL_VIDEODRIVER"))) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "No display to open a window on (DISPLAY=%s): SDL offers only its \"%s\" driver\n",
                     display ? display : "", driver);
        // Once SDL_Init has succeeded, each failing return has to undo it with SDL_Quit.
        SDL_Quit();
        return false;
    }
    bool audioUp = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!OpenAudio(audioUp)) {
        SDL_Quit();
        return false;
    }
    if (!SDL_GetVideoInfo()) {
        std::fprintf(stderr, "Failed getting Video Info : %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    // This must come before Resize: until a first mode is set, SDL gives the desktop's size as the
    // current one, and the fallback mode relies on that.
    LoadVideoModes();

    int index = ClampModeIndex(modeIndex, _modeCount);
    // SDL lists the largest mode first, so the index is turned round. With 5 modes, index 0 gives
    // _modes[4]; an index of 7 is clamped to 4 and gives _modes[0]. LoadVideoModes leaves at least
    // one mode, so the entry exists.
    SDL_Rect* mode = _modes[_modeCount - 1 - index];
    if (index != modeIndex)
        std::printf("Mode %i is not among the %i modes; using mode %i: %i x %i\n", modeIndex, _modeCount, index,
                    mode->w, mode->h);
    WindowIcon::Set();
    Resize(mode->w, mode->h, fullScreen, bpp);

    SDL_WM_SetCaption("Brelix", " Brelix ");
    glFogf(GL_FOG_START, 1.0f);
    glFogf(GL_FOG_END, 10.0f);
    glFogi(GL_FOG_MODE, GL_EXP2);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);

    _font = new CFont("data/font/TextureFont", -5);
    _font->_scaleX = 0.6f;
    _font->_scaleY = 0.6f;
    return true;
}

// An empty askedDriver counts as not asked. "dummy" with null gives true, "dummy" with "dummy"
// gives false, and "x11" gives false either way.
bool Screen::WithoutDisplay(const char* driver, const char* askedDriver)
{
    if (askedDriver && askedDriver[0] != '\0')
        return false;
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Each side is lowered on its own, so the proportions may change: with "1280,720", 1600 x 600
// becomes 1280 x 600 and the result is true. A text that is missing, malformed or not positive
// leaves both sizes alone and gives false.
bool Screen::ClampToScreenMax(const char* screenMax, int& width, int& height)
{
    int maxWidth = 0, maxHeight = 0;
    if (!screenMax || std::sscanf(screenMax, "%i,%i", &maxWidth, &maxHeight) != 2)
        return false;
    if (maxWidth <= 0 || maxHeight <= 0)
        return false;
    bool clamped = false;
    if (width > maxWidth) {
        width = maxWidth;
        clamped = true;
    }
    if (height > maxHeight) {
        height = maxHeight;
        clamped = true;
    }
    return clamped;
}

void Screen::ChooseMode(int width, int height, bool fullScreen, int bpp, const char* screenMax)
{
    _width = width;
    // A height of 0 would make Resize divide by zero when it works out the aspect ratio.
    _height = height == 0 ? 1 : height;
    _bpp = bpp;
    _fullScreen = fullScreen ? 1 : 0;
    _videoFlags = SDL_OPENGL | SDL_HWSURFACE | SDL_HWPALETTE;
    _videoFlags |= fullScreen ? SDL_FULLSCREEN : SDL_RESIZABLE;
    // The limit is for windows only; a full-screen mode keeps the size it was chosen with.
    if (!fullScreen) {
        int asked = _width, askedHeight = _height;
        if (ClampToScreenMax(screenMax, _width, _height))
            std::printf("Window %i x %i lowered to %i x %i (BRELIX_SCREEN_MAX)\n", asked, askedHeight, _width,
                        _height);
    }
}

void Screen::Resize(int width, int height, bool fullScreen, int bpp)
{
    ChooseMode(width, height, fullScreen, bpp, std::getenv("BRELIX_SCREEN_MAX"));

    // SDL reads these attributes when it sets the mode, so all of them must precede
    // SDL_SetVideoMode.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, _bpp);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 0);
    SwapInterval::RequestOnePerRefresh();

    // An empty list made before the change tells whether the context outlived it (the page's
    // one context always does, and has no lists: there the probe stays 0).
    GLuint probe = 0;
    // Before the first mode there is no surface and no context, so no list can be made.
    if (_surface) {
        probe = LegacyGL::GenLists(1);
        LegacyGL::NewList(probe);
        LegacyGL::EndList();
    }
    _surface = SDL_SetVideoMode(_width, _height, _bpp, _videoFlags);
    if (!_surface) {
        FatalExit::RunHook();
        std::fprintf(stderr, "Failed to create window : %s\n", SDL_GetError());
        SDL_Quit();
        FatalExit::Exit(-1);
    }
    // A list that is still known means the context survived, and the probe is deleted. Otherwise
    // the old context's objects are gone with it, and the raised _generation records the change.
    if (probe != 0) {
        if (LegacyGL::IsList(probe))
            LegacyGL::DeleteLists(probe, 1);
        else
            ++GLContext::_generation;
    }

    glViewport(0, 0, _width, _height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The casts keep the fraction: 800 x 600 gives 1.33, where integer division would give 1.
    gluPerspective(90.0, static_cast<float>(_width) / static_cast<float>(_height), 0.4, 4000.0);
    // The browser's emulation leaves texture matrices out of the shaders it makes (and keeps)
    // until the texture matrix has been chosen once, and sends one only after it has changed.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The result is false for a null list and for an empty one, true for "any size" and for a real
// list. In every case _modes and _modeCount end up describing at least one mode.
bool Screen::UseModeList(SDL_Rect** listed, int desktopWidth, int desktopHeight)
{
    bool any = listed == reinterpret_cast<SDL_Rect**>(-1);
    int count = 0;
    if (listed && !any) {
        while (listed[count])
            ++count;
    }
    if (count > 0) {
        // The pointer is kept, not a copy, so the entries remain SDL's.
        _modes = listed;
        _modeCount = count;
        std::printf("Available Modes\n");
        for (int i = 0; i < count; ++i)
            std::printf("  %d x %d\n", listed[i]->w, listed[i]->h);
        return true;
    }
    if (any)
        std::printf("All resolutions available.\n");
    else
        std::printf("No modes available!\n");
    _fallbackMode.w = 800;
    _fallbackMode.h = 600;
    // Both sides must be known: 1920 x 0 still falls back on 800 x 600.
    if (desktopWidth > 0 && desktopHeight > 0) {
        _fallbackMode.w = static_cast<Uint16>(desktopWidth);
        _fallbackMode.h = static_cast<Uint16>(desktopHeight);
    }
    _modes = _fallbackModes;
    _modeCount = 1;
    std::printf("Using the one mode %d x %d\n", _fallbackMode.w, _fallbackMode.h);
    return any;
}

bool Screen::LoadVideoModes()
{
    SDL_Rect** listed = SDL_ListModes(NULL, SDL_FULLSCREEN | SDL_HWSURFACE | SDL_OPENGL);
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    int desktopWidth = info ? info->current_w : 0;
    int desktopHeight = info ? info->current_h : 0;
    return UseModeList(listed, desktopWidth, desktopHeight);
}

int Screen::ClampModeIndex(int modeIndex, int modeCount)
{
    // With no modes the result is 0 as well, which is then not a valid index; callers need a count
    // of at least 1.
    if (modeCount <= 0 || modeIndex < 0)
        return 0;
    return modeIndex >= modeCount ? modeCount - 1 : modeIndex;
}

// Describes an uncompressed 24-bit picture. Sizes are stored low byte first in two bytes: 800
// becomes 32 and 3, since 3 * 256 + 32 = 800. A side above 65535 does not fit.
void Screen::BuildTGAHeader(int width, int height, unsigned char header[18])
{
    for (int i = 0; i < 18; ++i)
        header[i] = 0;
    header[2] = 2;
    header[12] = static_cast<unsigned char>(width % 256);
    header[13] = static_cast<unsigned char>(width / 256);
    header[14] = static_cast<unsigned char>(height % 256);
    header[15] = static_cast<unsigned char>(height / 256);
    header[16] = 24;
    // A zero here puts the origin at the bottom left, the order in which glReadPixels delivers
    // rows, so the TGA needs no flip.
    header[17] = 0;
}

void Screen::TakeScreenShotTGA() const
{
    if (_width <= 0 || _height <= 0)
        return;
    unsigned char header[18];
    BuildTGAHeader(_width, _height, header);
    std::vector<unsigned char> pixels(static_cast<size_t>(_width) * _height * 3);
    // The default alignment of 4 pads rows: at a width of 801 a row of 2403 bytes would take 2404,
    // and the read would run past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_BGR, GL_UNSIGNED_BYTE, pixels.data());
    FILE* file = std::fopen("screenshot.tga", "wb");
    if (!file)
        return;
    std::fwrite(header, 1, 12, file);
    std::fwrite(header + 12, 1, 6, file);
    std::fwrite(pixels.data(), 1, pixels.size(), file);
    std::fclose(file);
}

// Gives the rows top first, though OpenGL reads them bottom first. On false, *rgb is left as it
// was.
bool Screen::ReadPixels(std::vector<unsigned char>* rgb) const
{
    if (_width <= 0 || _height <= 0)
        return false;
    size_t row = static_cast<size_t>(_width) * 3;
    std::vector<unsigned char> bottomUp(row * _height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    rgb->resize(bottomUp.size());
    // With a height of 600, row 0 is copied from row 599 and row 599 from row 0.
    for (int y = 0; y < _height; ++y)
        std::memcpy(rgb->data() + row * y, bottomUp.data() + row * (_height - 1 - y), row);
    return true;
}

void Screen::TakeScreenShotBMP() const
{
    if (_width <= 0 || _height <= 0)
        return;
    SDL_Surface* shot = SDL_CreateRGBSurface(SDL_SWSURFACE, _width, _height, 24, 0xff0000, 0x00ff00, 0x0000ff, 0);
    if (!shot)
        return;
    // The read fills the surface directly, so its rows must be packed like the read's.
    if (shot->pitch == _width * 3) {
        SDL_LockSurface(shot);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, _width, _height, GL_RGB, GL_UNSIGNED_BYTE, shot->pixels);
        SDL_UnlockSurface(shot);
    } else {
        // SDL pads surface rows to 4 bytes, so a width of 801 gives a pitch of 2404 against 2403
        // bytes of pixels. The packed read goes to a buffer and is copied row by row, stepping by
        // each side's own row length.
        std::vector<unsigned char> pixels(static_cast<size_t>(_width) * _height * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, _width, _height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        SDL_LockSurface(shot);
        for (int row = 0; row < _height; ++row) {
            unsigned char* target = static_cast<unsigned char*>(shot->pixels) + row * shot->pitch;
            const unsigned char* source = pixels.data() + static_cast<size_t>(row) * _width * 3;
            for (int i = 0; i < _width * 3; ++i)
                target[i] = source[i];
        }
        SDL_UnlockSurface(shot);
    }
    // The last argument of SDL_SaveBMP_RW makes it close the file; the surface still has to be
    // freed, whether or not the file opened.
    SDL_RWops* out = SDL_RWFromFile("screenshot.bmp", "wb");
    if (out)
        SDL_SaveBMP_RW(shot, out, 1);
    SDL_FreeSurface(shot);
}

// glGetString gives null when there is no context or on an error, and null must not reach a %s.
static const char* GLText(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

void Screen::PrintRendererInfo()
{
    char driver[255] = "";
    if (!SDL_VideoDriverName(driver, sizeof driver))
        driver[0] = '\0';
    std::printf("Driver Info: %s\n", driver);
    std::printf("OpenGL Info: '%s'\n%s - %s\n", GLText(GL_VENDOR), GLText(GL_RENDERER), GLText(GL_VERSION));
    std::printf("Extensions available: %s\n\n", GLText(GL_EXTENSIONS));
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    std::printf("MaxTextureSize: %i\n\n", maxTexture);
}

// The lines are 12 apart: y = 100 puts them at 100, 112 and 124. Before Init has made the font,
// nothing is drawn.
void Screen::PrintRendererInfoGL(int x, int y)
{
    if (!_font)
        return;
    char driver[255] = "";
    if (!SDL_VideoDriverName(driver, sizeof driver))
        driver[0] = '\0';
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    _font->PrintText(x, y, "Driver Info: %s", driver);
    _font->PrintText(x, y + 12, "OpenGL Info: %s - %s - %s", GLText(GL_VENDOR), GLText(GL_RENDERER),
                     GLText(GL_VERSION));
    _font->PrintText(x, y + 24, "MaxTextureSize: %i", maxTexture);
}
