// The benchmark's reference renderer plays back each level's frames as the game drew them.
#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Screen.h"
#include "core/SeamScope.h"
#include "support/GLWindow.h"
#include "support/ScriptedFrames.h"
#include "tools/bench/FrameRun.h"
#include "tools/bench/ReferenceRenderer.h"

namespace {

class ReferenceFrames : public ScriptedFrames {
};

struct Apart {
    int _pixels = 0, _largest = 0;
};

Apart Compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    Apart apart;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3) {
        int d = std::max(std::abs(a[i] - b[i]), std::max(std::abs(a[i + 1] - b[i + 1]), std::abs(a[i + 2] - b[i + 2])));
        apart._pixels += d > 0;
        apart._largest = std::max(apart._largest, d);
    }
    return apart;
}

// The pictures of a few fly-by and play frames; with the reference, each frame is played
// back over a cleared window before it is read.
std::vector<std::vector<unsigned char>> Pictures(const char* level, bool reference)
{
    std::vector<std::vector<unsigned char>> pictures;
    Screen screen;
    GLWindow::Fit(screen);
    FrameRun run(&screen);
    if (!run.Start(level))
        return pictures;
    ReferenceRenderer* playback = reference ? new ReferenceRenderer : nullptr;
    SeamScope* listening = playback ? new SeamScope(playback) : nullptr;
    for (int view = 0; view < 2; ++view) {
        if (view == 1)
            run.SkipToPlay();
        for (int i = 0; i < 4; ++i) {
            run._walking = view == 1 && i >= 2;
            run.Step(view == 1 ? 20 : 400);
            if (playback) {
                glClearColor(1, 0, 1, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glClearColor(0, 0, 0, 0);
                EXPECT_TRUE(playback->Replay());
                EXPECT_EQ(GL_NO_ERROR, glGetError());
            }
            pictures.push_back(GLWindow::ReadRGB());
        }
    }
    delete listening;
    delete playback;
    return pictures;
}

// Only the game's blended quads may come out apart (see ReferenceRenderer.h): at most one
// pixel in a thousand, by a few levels.
TEST_F(ReferenceFrames, PlayBackEachLevelsFramesAsTheGameDrewThem)
{
    const int kMostPixels = GLWindow::kWidth * GLWindow::kHeight / 1000;
    for (const char* level : {"data/level1.txt", "data/level2.txt", "data/level3.txt"}) {
        SCOPED_TRACE(level);
        // A run of its own first: the frame-rate text carries the last run's clock.
        Pictures(level, false);
        std::vector<std::vector<unsigned char>> played = Pictures(level, true);
        std::vector<std::vector<unsigned char>> game = Pictures(level, false);
        ASSERT_EQ(8u, game.size());
        ASSERT_EQ(game.size(), played.size());
        for (size_t f = 0; f < game.size(); ++f) {
            Apart apart = Compare(game[f], played[f]);
            std::string frame = std::string(f < 4 ? "fly-by" : "play") + " frame " + std::to_string(f % 4);
            EXPECT_LE(apart._pixels, kMostPixels) << frame;
            EXPECT_LE(apart._largest, 16) << frame;
        }
    }
}

}  // namespace
