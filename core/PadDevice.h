#pragma once
#include "core/GamePad.h"

// The pad through SDL 1.2's joystick calls. sdl12-compat lists only the pads present when
// the joystick subsystem starts, so a new one is looked for by starting it again, every
// couple of seconds while there is no pad, and while the caller allows it (menu, pause)
// also with one: that is when a pad pulled out is noticed. Its reads are neutral at once,
// so whatever it held is let go without waiting for that.
class PadDevice {
public:
    static const Uint32 kRescanInterval = 2000;  // milliseconds

    static SDL_Joystick* _joystick;
    static bool _started;
    static Uint32 _lastScan;

    // GamePad reads the pad from here on.
    static void Use();
    static void Read(GamePad::State* state, bool mayRescan);

private:
    static void Rescan();
};
