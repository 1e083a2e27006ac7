/*
 * Tests the frame clock on ticks moved by hand. ManualClock has to exist before GlobalTime, whose
 * constructor already reads the time; after that a test advances the ticks, calls Update and reads
 * the scaled and raw steps.
 */
#include <gtest/gtest.h>

#include "core/GlobalTime.h"
#include "support/ManualClock.h"

TEST(GlobalTime, FreshClockHasOneMillisecondDelta)
{
    ManualClock ticks(5000);
    GlobalTime clock;
    EXPECT_FLOAT_EQ(1.0f, clock._delta);
    EXPECT_FLOAT_EQ(1.0f, clock._currentTime - clock._lastTime);
    EXPECT_FLOAT_EQ(5000.0f, clock._currentTime);
}

// A step of 0 is raised to 1: 30 ms at scale 0 gives a delta of 1, while the raw delta keeps the
// 30.
TEST(GlobalTime, SameMillisecondOrZeroScaleGivesOneMillisecond)
{
    ManualClock ticks(100);
    GlobalTime clock;
    clock.Update();
    EXPECT_FLOAT_EQ(1.0f, clock._delta);  // no tick passed
    clock.SetTimeScale(0.0f);
    ticks.Advance(30);
    clock.Update();
    EXPECT_FLOAT_EQ(1.0f, clock._delta);
    EXPECT_FLOAT_EQ(30.0f, clock._rawDelta);
}

TEST(GlobalTime, TimeScaleHalvesDelta)
{
    ManualClock ticks(100);
    GlobalTime clock;
    clock.SetTimeScale(0.5f);
    EXPECT_FLOAT_EQ(0.5f, clock.GetTimeScale());
    ticks.Advance(40);
    clock.Update();
    EXPECT_FLOAT_EQ(20.0f, clock._delta);
    EXPECT_FLOAT_EQ(40.0f, clock._rawDelta);
}

TEST(GlobalTime, PauseFreezesUntilNextUpdate)
{
    ManualClock ticks(100);
    GlobalTime clock;
    clock.Pause();
    EXPECT_FLOAT_EQ(0.0f, clock._delta);
    ticks.Advance(16);
    clock.Update();
    EXPECT_FLOAT_EQ(16.0f, clock._delta);
}

// Reset moves the clock to the present but keeps the last delta of 16, so the 5000 ms never reach
// a frame and the next Update counts only its own 10.
TEST(GlobalTime, ResetHidesALongPause)
{
    ManualClock ticks(100);
    GlobalTime clock;
    ticks.Advance(16);
    clock.Update();
    ticks.Advance(5000);
    clock.Reset();
    EXPECT_FLOAT_EQ(16.0f, clock._delta);
    EXPECT_FLOAT_EQ(16.0f, clock._currentTime - clock._lastTime);
    ticks.Advance(10);
    clock.Update();
    EXPECT_FLOAT_EQ(10.0f, clock._delta);
}
