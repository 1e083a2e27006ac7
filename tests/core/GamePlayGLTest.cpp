// The three real levels played in sequence by the driver, in the test window: each level
// is ended by an event pushed while it runs, with time driven by hand.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstring>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/InputState.h"
#include "core/Screen.h"
#include "core/TickSource.h"
#include "level/EnemyAI.h"
#include "level/GameLevel.h"
#include "level/Shield.h"
#include "support/FakeSeams.h"
#include "support/GLWindow.h"

namespace {

Game* gGame = nullptr;
Uint8 gEndEvent = SDL_KEYDOWN;
unsigned int gNow = 1000;
std::vector<int> gScoreAtLevelStart;
std::vector<float> gHintsOfLevel;  // how long after landing each level shows its hints; 0: none
std::string gLastLevel;

// Every reading of the clock is 100 ms later, and asks the level running to end: F4
// (completed after its fade) or a closed window (not completed).
unsigned int Ticks()
{
    gNow += 100;
    GameLevel* level = gGame ? gGame->_level : nullptr;
    // A new level may take the memory of the one before: told apart by its file.
    if (level && level->_levelFile[0] && gLastLevel != level->_levelFile) {
        gLastLevel = level->_levelFile;
        gScoreAtLevelStart.push_back(gGame->_options.currentScore);
        gHintsOfLevel.push_back(0.0f);
    }
    // The driver switches them on after loading, before play.
    if (level && !gHintsOfLevel.empty())
        gHintsOfLevel.back() = level->_hints._enabled ? level->_hints._afterLanding : 0.0f;
    if (level && !level->_levelComplete && !level->_quit) {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = gEndEvent;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = SDLK_F4;
        SDL_PushEvent(&event);
    }
    return gNow;
}

class GamePlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        GLWindow::ResetState();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        _seams._relativeMouse = FakeSeams::NoMouse;
        _seams._mouse = FakeSeams::NoMouse;
        _seams._ticks = Ticks;
        _savedKills = EnemyAI::_numKills;
        _savedShields = Shield::_numDestroyed;
        gScoreAtLevelStart.clear();
        gHintsOfLevel.clear();
        gLastLevel.clear();
        _game._screen = new Screen();
        _game._screen->_width = GLWindow::kWidth;
        _game._screen->_height = GLWindow::kHeight;
        _game._screen->_fullScreen = 0;
        gGame = &_game;
        _seams.Install();
    }
    void TearDown() override
    {
        _seams.Remove();
        gGame = nullptr;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_WM_GrabInput(SDL_GRAB_OFF);
        glDisable(GL_FOG);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        EnemyAI::_numKills = _savedKills;
        Shield::_numDestroyed = _savedShields;
        GLWindow::ResetState();
    }

    // Plays from level 1 and gives back the "Loading"/"Playing" lines.
    std::string Play()
    {
        testing::internal::CaptureStdout();
        EXPECT_TRUE(_game.LoadLevel(Game::kLevelFiles[0]));
        _game.PlayLevels();
        std::string out = testing::internal::GetCapturedStdout();
        std::string lines;
        size_t start = 0;
        while (start < out.size()) {
            size_t end = out.find('\n', start);
            if (end == std::string::npos)
                end = out.size();
            std::string line = out.substr(start, end - start);
            if (line.rfind("Loading level ", 0) == 0 || line.rfind("Playing ", 0) == 0)
                lines += line + "\n";
            start = end + 1;
        }
        return lines;
    }

    FakeSeams _seams;
    Game _game;
    int _savedKills = 0;
    int _savedShields = 0;
};

} // namespace

TEST_F(GamePlay, CompletedLevelsLeadToTheNextWithTheSameScore)
{
    // Kills and shields of the game so far: the score every level computes from them.
    EnemyAI::_numKills = 3;
    Shield::_numDestroyed = 2;
    gEndEvent = SDL_KEYDOWN;
    EXPECT_EQ("Loading level data/level1.txt\nPlaying data/level1.txt\n"
              "Loading level data/level2.txt\nPlaying data/level2.txt\n"
              "Loading level data/level3.txt\nPlaying data/level3.txt\n",
              Play());
    EXPECT_EQ(nullptr, _game._level);
    ASSERT_EQ(3u, gScoreAtLevelStart.size());
    EXPECT_EQ(2450, gScoreAtLevelStart[1]) << "level 2 starts with level 1's score";
    EXPECT_EQ(2450, gScoreAtLevelStart[2]) << "level 3 starts with level 2's score";
    EXPECT_EQ(2450, _game._options.currentScore);
    EXPECT_EQ(2450, _game._options.topScore);
    // Only the driver's after-play step resets the counters.
    EXPECT_EQ(3, EnemyAI::_numKills);
    EXPECT_EQ(2, Shield::_numDestroyed);
}

TEST_F(GamePlay, HintsOnTheFirstLevelOfEveryGameLongerInANewPlayersFirst)
{
    gEndEvent = SDL_KEYDOWN;
    _game._newPlayer = 1;
    Play();
    EXPECT_EQ(0, _game._newPlayer);
    Play();
    ASSERT_EQ(6u, gHintsOfLevel.size());
    const float expected[6] = {PlayHints::kNewPlayer, 0, 0, PlayHints::kLandedFade, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(expected[i], gHintsOfLevel[i]) << "game " << i / 3 + 1 << ", level " << i % 3 + 1;
}

TEST_F(GamePlay, ALevelNotCompletedEndsThePlay)
{
    gEndEvent = SDL_QUIT;
    EXPECT_EQ("Loading level data/level1.txt\nPlaying data/level1.txt\n", Play());
    EXPECT_EQ(nullptr, _game._level);
}
