#pragma once
#include "core/GamePad.h"

// The pad in a level, by the actions of KeyBindings: how far each held action is pushed
// (0 to 1) and which actions a button press gives. The left stick moves and strafes, a
// trigger or A fires, the other trigger or the left shoulder flies; Start pauses, Back is
// Escape. The right stick looks (Look).
class PadActions {
public:
    struct HeldSource {
        int action;        // KeyBindings::Action
        int axis;          // GamePad::Axis, or -1
        int sign;          // the axis's direction that is the action
        int button;        // GamePad::Button, or -1
    };
    static const HeldSource kHeld[];
    static const int kHeldCount;

    // How far the action is held on the pad: 0 when not.
    static float Held(int action);
    // The right stick from -1 to 1 across and down, dead zone taken out.
    static void Look(float* across, float* down);
};
