#pragma once
#include <gtest/gtest.h>

#include "core/SeamScope.h"
#include "core/StandIn.h"

// For GL tests that play a level's scripted frames (tools/bench/FrameRun) in the tests'
// window: a perspective like the game's, the swap left out so the back buffer can be read,
// and every seam the script takes over given back afterwards. Skips without the data set's sounds.
class ScriptedFrames : public ::testing::Test {
protected:
    // The swap left out: the frame stays in the back buffer to be read.
    class KeepBackBuffer : public StandIn {
    public:
        void Swap() override {}
    };
    KeepBackBuffer _keepBackBuffer;
    SeamScope* _scope = nullptr;

    void SetUp() override;
    void TearDown() override;
};
