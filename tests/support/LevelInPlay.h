#pragma once
#include <gtest/gtest.h>
#include <SDL.h>

#include "core/Screen.h"
#include "level/GameLevel.h"
#include "support/FakeSeams.h"
#include "support/ManualClock.h"

// For GL tests of the first real level in play, as the end of the fly-by leaves it: a
// 90-degree view in the tests' window, the test's own clock and keys, no mouse. A test
// sets _options in its SetUp before calling Start; the kill and shield counters and the
// GL state it changed are put back afterwards.
class LevelInPlay : public ::testing::Test {
protected:
    ManualClock _ticks;
    FakeSeams _seams;
    Uint8 _keyState[SDLK_LAST];
    Screen _screen;
    GameLevel::GameOptions _options;
    GameLevel* _level = nullptr;

    LevelInPlay();
    // Loads path (the first real level by default) with _options (fog off unless changed)
    // and puts it in play.
    void Start(const char* path = "data/level1.txt");
    void TearDown() override;
};
