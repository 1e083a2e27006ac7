#pragma once
#include <SDL.h>

// The keys that act on the window wherever the player is, menu or level: Alt+Enter and
// F11 switch between window and full screen, F12 takes a screenshot; and a window the
// player resized. The driver, which owns the screen, registers what they do; the loops
// only hand their key presses and resize events here.
class WindowCommand {
public:
    enum Kind { kNone = 0, kToggleDisplay, kScreenShot, kResize };
    // width and height: the resized window's; 0 for the keys.
    typedef void (*Handler)(Kind kind, int width, int height, void* data);

    static Handler _handler;
    static void* _data;

    static Kind ForKey(const SDL_keysym& key);
    // Replaces the handler (null for none).
    static void Register(Handler handler, void* data);
    // Removes the handler if it is the one registered with data.
    static void Unregister(void* data);
    // True when the key is a window command: it has been carried out (if anyone handles
    // it) and is no longer the loop's.
    static bool Take(const SDL_keysym& key);
    // The window was resized to width x height: the driver makes the new mode and rebuilds
    // what the old one held.
    static void TakeResize(int width, int height);
};
