#pragma once
#include <SDL.h>

class CFont;

// SDL, the audio mixer and the OpenGL window. Game index i of a mode designates
// _modes[_modeCount - 1 - i]: index 0 is the smallest mode.
class Screen {
public:
    int _width;
    int _height;
    int _bpp;
    int _fullScreen;
    Uint32 _videoFlags;
    SDL_Rect** _modes;
    int _modeCount;
    SDL_Surface* _surface;
    CFont* _font;
    // Stands in for SDL's list when it offers none or "any size": one mode.
    SDL_Rect _fallbackMode;
    SDL_Rect* _fallbackModes[2];

    Screen();
    ~Screen();

    bool Init(int modeIndex, bool fullScreen, int bpp);
    // Exits the program with status -1 when the mode cannot be set.
    void Resize(int width, int height, bool fullScreen, int bpp);
    bool LoadVideoModes();
    void TakeScreenShotBMP() const;
    void TakeScreenShotTGA() const;
    void PrintRendererInfo();
    void PrintRendererInfoGL(int x, int y);

    // The steps of Resize before SDL is asked: size (height 0 becomes 1), flags, and
    // for a window the clamp by BRELIX_SCREEN_MAX (screenMax is its text, or null).
    void ChooseMode(int width, int height, bool fullScreen, int bpp, const char* screenMax);
    // True when SDL chose a driver that shows nothing (offscreen, dummy) without being
    // asked for it through SDL_VIDEODRIVER (askedDriver, or null).
    static bool WithoutDisplay(const char* driver, const char* askedDriver);
    // Lowers width and height to the "w,h" limits of screenMax when both are above 0.
    static bool ClampToScreenMax(const char* screenMax, int& width, int& height);
    // Keeps _modes as SDL listed them or, when SDL listed nothing (null) or "any size"
    // ((SDL_Rect**)-1), puts one mode of the desktop size (800 x 600 when unknown).
    // Prints what it found; false when there was no list at all.
    bool UseModeList(SDL_Rect** listed, int desktopWidth, int desktopHeight);
    // A game index brought into 0 .. modeCount - 1.
    static int ClampModeIndex(int modeIndex, int modeCount);
    static void BuildTGAHeader(int width, int height, unsigned char header[18]);

private:
    Screen(const Screen&);
    Screen& operator=(const Screen&);
};
