// A level's frames ask nothing of the heap themselves: the fly-by, play with a crowd firing,
// the pause and the Game Over fade, counted once each view has settled. What the GL driver and
// SDL allocate inside their own calls is theirs and not counted.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/Screen.h"
#include "level/GameLevel.h"
#include "support/GLWindow.h"
#include "support/ScriptedFrames.h"
#include "tools/bench/AllocationCount.h"
#include "tools/bench/FrameRun.h"

namespace {

class FrameAllocations : public ScriptedFrames {
protected:
    void TearDown() override
    {
        AllocationCount::Disarm();
        ScriptedFrames::TearDown();
    }
};

} // namespace

TEST_F(FrameAllocations, NoViewOfALevelAllocatesInTheGamesOwnCode)
{
    Screen screen;
    GLWindow::Fit(screen);
    FrameRun run(&screen);
    ASSERT_TRUE(run.Start("data/level1.txt", 60));

    enum { kFlyBy, kPlay, kPaused, kGameOver };
    struct View {
        const char* _name;
        int _kind;
        unsigned int _stepMs;
        int _frames;
    };
    const View kViews[] = {
        {"fly-by", kFlyBy, 100, 15},
        {"play", kPlay, 20, 40},
        {"paused", kPaused, 20, 5},
        {"game over", kGameOver, 20, 20},
    };
    for (const View& v : kViews) {
        SCOPED_TRACE(v._name);
        GameLevel* level = run._level;
        if (v._kind == kPlay) {
            run.SkipToPlay();
        } else if (v._kind == kPaused) {
            level->_running = 0;
        } else if (v._kind == kGameOver) {
            level->_running = 1;
            level->_player._life = 0;
        }
        // A few frames first: a view's first frame may build what it then keeps.
        for (int i = 0; i < 3; ++i)
            run.Step(v._stepMs);
        AllocationCount::Arm();
        for (int i = 0; i < v._frames; ++i) {
            run._walking = v._kind == kPlay && i >= v._frames / 2;
            run.Step(v._stepMs);
        }
        AllocationCount::Disarm();
        EXPECT_EQ(v._kind == kFlyBy, run.InFlyBy());
        EXPECT_EQ(v._kind == kGameOver, level->_gameOver != 0);
        EXPECT_EQ(AllocationCount::_game, 0) << "sites for addr2line on the test program:";
        if (AllocationCount::_game != 0)
            AllocationCount::PrintSites(stdout, 10);
    }
}
