#pragma once
#include <gtest/gtest.h>

#include "core/BufferSwap.h"
#include "core/InputState.h"
#include "core/TickSource.h"

// For GL tests that play a level's scripted frames (tools/bench/FrameRun) in the tests'
// window: a perspective like the game's, the swap left out so the back buffer can be read,
// and every seam the script takes over given back afterwards. Skips without the data set's sounds.
class ScriptedFrames : public ::testing::Test {
protected:
    TickSource::TickFunction _ticks = TickSource::_getTicks;
    InputState::KeyStateFunction _keys = InputState::_getKeyState;
    InputState::MouseStateFunction _motion = InputState::_getRelativeMouseState;
    InputState::MouseStateFunction _buttons = InputState::_getMouseState;
    BufferSwap::SwapFunction _swap = BufferSwap::_swap;

    void SetUp() override;
    void TearDown() override;
};
