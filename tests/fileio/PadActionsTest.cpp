/*
 * Feeds made-up pad states through GamePad and checks how far PadActions holds each action and
 * where the right stick looks. Apply fills gPad and lets GamePad::Update read it once through
 * FakeRead; Held and Look are then asked with no pad argument, so they work from what GamePad
 * kept. That state is static, which is why both tests end with GamePad::Forget.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/GamePad.h"
#include "fileio/KeyBindings.h"
#include "fileio/PadActions.h"

namespace {

GamePad::State gPad;

// The reader is given no context of its own, so the state to hand over waits in the global gPad.
void FakeRead(GamePad::State* state, bool)
{
    *state = gPad;
}

struct Input {
    int axis;  // -1 for none
    int value;
    int button;  // -1 for none
};

// How far every action is held with just this input on the pad.
void Apply(const Input& input)
{
    // Zeros mean centred axes and released buttons, so nothing of the previous case stays on the
    // pad.
    std::memset(&gPad, 0, sizeof(gPad));
    gPad.connected = true;
    if (input.axis >= 0)
        gPad.axes[input.axis] = (Sint16)input.value;
    if (input.button >= 0)
        gPad.buttons[input.button] = 1;
    GamePad::_read = FakeRead;
    GamePad::Update(false);
    // Taken away once the update is done, so that later code does not read the fake pad.
    GamePad::_read = nullptr;
}

typedef KeyBindings K;
typedef GamePad P;

TEST(PadActions, EachStickButtonAndTriggerDrivesItsActionAlone)
{
    struct Case {
        Input input;
        int action;  // the one action held, -1 for none
        // The scale starts at the edge of the dead zone: 20383 is expected as 0.5, while 20383 /
        // 32767 would be 0.62. At -32768 the amount must still be 1, not a little more.
        float amount;
    } cases[] = {
        {{P::kLeftY, -32767, -1}, K::kForward, 1.0f},
        {{P::kLeftY, 32767, -1}, K::kBack, 1.0f},
        {{P::kLeftX, -32768, -1}, K::kStrafeLeft, 1.0f},
        {{P::kLeftX, 32767, -1}, K::kStrafeRight, 1.0f},
        {{P::kLeftY, -20383, -1}, K::kForward, 0.5f},
        {{P::kLeftY, -7000, -1}, -1, 0.0f},  // a resting stick's drift
        {{P::kLeftX, 7000, -1}, -1, 0.0f},
        {{-1, 0, P::kDPadUp}, K::kForward, 1.0f},
        {{-1, 0, P::kDPadDown}, K::kBack, 1.0f},
        {{-1, 0, P::kDPadLeft}, K::kStrafeLeft, 1.0f},
        {{-1, 0, P::kDPadRight}, K::kStrafeRight, 1.0f},
        {{P::kRightTrigger, 32767, -1}, K::kFire, 1.0f},
        {{P::kRightTrigger, 15000, -1}, -1, 0.0f},  // a trigger brushed, not pulled
        {{-1, 0, P::kA}, K::kFire, 1.0f},
        {{P::kLeftTrigger, 32767, -1}, K::kFly, 1.0f},
        {{-1, 0, P::kLeftShoulder}, K::kFly, 1.0f},
        {{P::kRightX, 32767, -1}, -1, 0.0f},  // looking moves nothing
        {{P::kRightY, -32767, -1}, -1, 0.0f},
        {{-1, 0, P::kStart}, -1, 0.0f},      // presses, not held actions
        {{-1, 0, P::kBack}, -1, 0.0f},
        {{-1, 0, P::kB}, -1, 0.0f},
    };
    for (const Case& c : cases) {
        Apply(c.input);
        // Goes through all actions, so an input that also moved a second one would fail.
        for (int a = 0; a < K::kActionCount; ++a) {
            float expected = a == c.action ? c.amount : 0.0f;
            EXPECT_NEAR(expected, PadActions::Held(a), 1e-4f)
                << K::kActions[a].prefKey << " with axis " << c.input.axis << " at " << c.input.value
                << ", button " << c.input.button;
        }
    }
    GamePad::Forget();
}

TEST(PadActions, TheRightStickLooksAcrossAndDown)
{
    struct Case {
        Input input;
        float across, down;
    } cases[] = {
        {{P::kRightX, 32767, -1}, 1.0f, 0.0f},
        {{P::kRightX, -32768, -1}, -1.0f, 0.0f},
        {{P::kRightY, 32767, -1}, 0.0f, 1.0f},
        {{P::kRightY, -7999, -1}, 0.0f, 0.0f},
        {{P::kLeftX, 32767, -1}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Apply(c.input);
        // Neither value is expected in any row, so Look has to write both, even when the answer is
        // zero.
        float across = 9.0f, down = 9.0f;
        PadActions::Look(&across, &down);
        EXPECT_NEAR(c.across, across, 1e-4f) << c.input.axis << " at " << c.input.value;
        EXPECT_NEAR(c.down, down, 1e-4f) << c.input.axis << " at " << c.input.value;
    }
    GamePad::Forget();
}

} // namespace
