/*
 * Turns the pad's buttons and axes into held actions through one table, where each row ties an
 * action to one direction of an axis and to a button. Held answers from that table, while Look
 * passes the right stick straight through. Nothing is remembered between calls.
 */
#include "fileio/PadActions.h"

#include "fileio/KeyBindings.h"

// The stick's y axis grows downwards: pushed away from the player is negative.
const PadActions::HeldSource PadActions::kHeld[] = {
    {KeyBindings::kForward, GamePad::kLeftY, -1, GamePad::kDPadUp},
    {KeyBindings::kBack, GamePad::kLeftY, 1, GamePad::kDPadDown},
    {KeyBindings::kStrafeLeft, GamePad::kLeftX, -1, GamePad::kDPadLeft},
    {KeyBindings::kStrafeRight, GamePad::kLeftX, 1, GamePad::kDPadRight},
    {KeyBindings::kFire, GamePad::kRightTrigger, 1, GamePad::kA},
    {KeyBindings::kFly, GamePad::kLeftTrigger, 1, GamePad::kLeftShoulder},
};
const int PadActions::kHeldCount = (int)(sizeof(kHeld) / sizeof(kHeld[0]));

float PadActions::Held(int action)
{
    float amount = 0.0f;
    for (int i = 0; i < kHeldCount; ++i) {
        const HeldSource& source = kHeld[i];
        if (source.action != action)
            continue;
        // A button is all or nothing, so it wins over a half-pushed axis.
        if (source.button >= 0 && GamePad::Held((GamePad::Button)source.button))
            return 1.0f;
        if (source.axis >= 0) {
            // The sign makes the wanted direction positive: a left stick at y -0.6 gives forward
            // 0.6 but back -0.6, which cannot beat the starting 0.
            float value = GamePad::Amount((GamePad::Axis)source.axis) * (float)source.sign;
            if (value > amount)
                amount = value;
        }
    }
    return amount;
}

void PadActions::Look(float* across, float* down)
{
    *across = GamePad::Amount(GamePad::kRightX);
    *down = GamePad::Amount(GamePad::kRightY);
}
