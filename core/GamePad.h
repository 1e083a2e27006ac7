#pragma once
#include <SDL.h>

// The first game pad as the level and the menu see it, once a frame. The reading goes
// through _read (nothing by default: tools, tests and recordings never see a pad), which
// the shell points at PadDevice for a real game. The layout is that of sdl12-compat's game
// controllers: the same buttons wherever a pad puts them.
class GamePad {
public:
    enum Axis { kLeftX, kLeftY, kRightX, kRightY, kLeftTrigger, kRightTrigger, kAxisCount };
    enum Button {
        kA,
        kB,
        kX,
        kY,
        kBack,
        kGuide,
        kStart,
        kLeftStick,
        kRightStick,
        kLeftShoulder,
        kRightShoulder,
        kDPadUp,
        kDPadDown,
        kDPadLeft,
        kDPadRight,
        kButtonCount
    };
    struct State {
        bool connected;
        Sint16 axes[kAxisCount];
        Uint8 buttons[kButtonCount];
    };
    // Fills state; mayRescan: a moment when looking for a new pad may take a millisecond.
    typedef void (*ReadFunction)(State* state, bool mayRescan);

    static const int kStickDeadZone = 8000;    // of 32767: a resting stick drifts below it
    static const int kTriggerDeadZone = 16000; // a trigger counts as pulled past half way

    static ReadFunction _read;
    static State _state;
    static State _previous;
    // The left stick's last direction on each axis (-1, 0, 1), for the menu's steps.
    static int _stickStep[2];
    static int _previousStickStep[2];

    static void Update(bool mayRescan);
    // Went down since the last update.
    static bool Pressed(Button button);
    static bool Held(Button button);
    // An axis with its dead zone taken out, from -1 to 1 (0 to 1 for a trigger).
    static float Amount(Axis axis);
    // The left stick stepped to direction (-1 or 1) on axis (kLeftX or kLeftY) this update.
    static bool Stepped(Axis axis, int direction);
    static void Forget();

    // Raw to -1..1: zero inside the dead zone, then rising from zero to one at the end.
    static float DeadZone(int raw, int deadZone);
    // With hysteresis: a step needs most of the way out, and ends only near the middle.
    static int StickStep(int raw, int previous);
};
