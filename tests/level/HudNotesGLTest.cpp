// The damage marker and the notes over the HUD, in frames of the first real level read back from the window.
#include <gtest/gtest.h>

#include <cstring>

#include <SDL_opengl.h>

#include "core/InputState.h"
#include "core/Screen.h"
#include "level/EnemyAI.h"
#include "level/GameLevel.h"
#include "level/Shield.h"
#include "level/Weapon.h"
#include "support/FakeSeams.h"
#include "support/GLWindow.h"
#include "support/LevelInPlay.h"
#include "support/ManualClock.h"
#include "world/Camera.h"
#include "world/Terrain.h"

namespace {

using Pixel = GLWindow::Pixel;

bool Red(const Pixel& p)
{
    return p.r > 150 && p.g < 90 && p.b < 90;
}

// Inside the arrow of each side, a little in from its tip.
struct Side {
    const char* name;
    float x, y;
};
const Side kAhead = {"top", 400, 25};
const Side kBehind = {"bottom", 400, 575};
const Side kLeft = {"left", 25, 300};
const Side kRight = {"right", 775, 300};

class HudNotes : public LevelInPlay {
protected:
    int _numEnemies = 0;
    CVector3 _eye, _ahead, _right;

    void SetUp() override
    {
        _options.sky = 1;  // a black background round the HUD
        _options.fpsDisplay = 1;
        Start();
        if (HasFatalFailure())
            return;
        // Only the test's shots and bumps reach the player; no shield near the start.
        _numEnemies = _level->_numEnemies;
        _level->_numEnemies = 0;
        for (int i = 0; i < GameLevel::kNumGenerators; ++i)
            _level->_shieldGenerators[i]->_position = CVector3(100000.0f + i * 1000.0f, 0, 0);
        // On the ground at the start point, looking a little up towards the ship.
        _eye = CVector3(250.0f, _level->_terrain->GetHeightAt(250.0f, 250.0f) + 20.0f, 250.0f);
        _ahead = CVector3(-0.70710678f, 0, -0.70710678f);
        _right = CVector3(0.70710678f, 0, -0.70710678f);
        _level->_camera->SetPosition(_eye);
        _level->_camera->SetView(_eye + _ahead * 14.0f + CVector3(0, 5.0f, 0));
    }

    void TearDown() override
    {
        if (_level)
            _level->_numEnemies = _numEnemies;
        LevelInPlay::TearDown();
    }

    void Frames(int n, int ms = 16)
    {
        for (int i = 0; i < n; ++i) {
            _ticks.Advance(ms);
            _level->Render();
        }
    }

    // One enemy ball reaching the player from the direction given, through a weapon of its own.
    void ShotFrom(const CVector3& direction)
    {
        Weapon gun;
        gun.Init(_level->_time, 100.0f, 1, 0, _level->_camera, _level->_terrain);
        gun._targets = _level->_targets;
        gun._numTargets = _level->_numTargets;
        CVector3 from = _eye + direction * 30.0f;
        _level->_time->_delta = 16.0f;
        gun.Fire(from, _eye);
        gun.Step();
    }

    // The marker on this side and on none of the others.
    void ExpectMarkerOnlyAt(const Side& side, const char* what)
    {
        const Side all[] = {kAhead, kBehind, kLeft, kRight};
        for (const Side& s : all) {
            Pixel p = GLWindow::ShownAt(s.x, s.y);
            EXPECT_EQ(Red(p), &s == &side || (s.x == side.x && s.y == side.y))
                << what << ": " << s.name << " " << p.r << " " << p.g << " " << p.b;
        }
    }
};

TEST_F(HudNotes, ShotsShowTheSideTheyCameFromAndFadeWithinASecond)
{
    struct Case {
        const char* what;
        CVector3 from;
        Side side;
    } cases[] = {
        {"from behind", CVector3(0, 0, 0) - _ahead, kBehind},
        {"from the left", CVector3(0, 0, 0) - _right, kLeft},
        {"from the right", _right, kRight},
        {"from ahead", _ahead, kAhead},
    };
    Frames(2);
    ExpectMarkerOnlyAt(Side{"none", -1, -1}, "before any hit");
    int hits = 0;
    for (const Case& c : cases) {
        ShotFrom(c.from);
        ASSERT_EQ(_level->_player._hits, ++hits) << c.what;
        Frames(20);  // past the red flash
        ExpectMarkerOnlyAt(c.side, c.what);
    }
    Frames(45);  // over a second after the last hit
    ExpectMarkerOnlyAt(Side{"none", -1, -1}, "a second later");
}

TEST_F(HudNotes, TheMarkerTurnsWithTheView)
{
    Frames(1);
    ShotFrom(CVector3(0, 0, 0) - _ahead);
    ASSERT_EQ(_level->_player._hits, 1);
    Frames(1);
    // Turned round: the shooter is now ahead.
    _level->_camera->SetView(_eye - _ahead * 14.0f + CVector3(0, 5.0f, 0));
    Frames(20);
    ExpectMarkerOnlyAt(kAhead, "turned round");
}

// Reddish light added in the band of the line below the crosshair, against a picture without it.
int RedderInTheBand(const std::vector<Pixel>& with, const std::vector<Pixel>& without)
{
    int n = 0;
    for (size_t i = 0; i < with.size(); ++i)
        n += with[i].r > without[i].r + 60;
    return n;
}

std::vector<Pixel> Band(float x0 = 180, float y0 = 338, float x1 = 620, float y1 = 352)
{
    std::vector<Pixel> band;
    for (float y = y0; y <= y1; y += 3)
        for (float x = x0; x < x1; x += 3)
            band.push_back(GLWindow::ShownAt(x, y));
    return band;
}

// Light added anywhere in a band against a picture without it.
int BrighterInTheBand(const std::vector<Pixel>& with, const std::vector<Pixel>& without)
{
    int n = 0;
    for (size_t i = 0; i < with.size(); ++i)
        n += with[i].r + with[i].g + with[i].b > without[i].r + without[i].g + without[i].b + 90;
    return n;
}

TEST_F(HudNotes, StandingInABubblePointsAtItAndSaysHowToGetOut)
{
    struct Case {
        const char* what;
        float energy, distance;
        bool saysSo;
    } cases[] = {
        {"a shield's bubble", 40.0f, 80.0f, true},
        {"a wrecked generator", 0.0f, 40.0f, true},
    };
    for (const Case& c : cases) {
        Shield* shield = _level->_shieldGenerators[0];
        shield->_energy = c.energy;
        shield->_position = _eye - _right * c.distance;
        // Flying inside: no bump, no line.
        _keyState[SDLK_SPACE] = 1;
        Frames(3);
        int hits = _level->_player._hits;
        std::vector<Pixel> flying = Band();
        ExpectMarkerOnlyAt(Side{"none", -1, -1}, c.what);
        // Standing: the bump drains life, the marker points at the centre, the line tells why.
        _keyState[SDLK_SPACE] = 0;
        Frames(20);
        EXPECT_EQ(_level->_player._hits, hits + 1) << c.what;
        ExpectMarkerOnlyAt(kLeft, c.what);
        EXPECT_GT(RedderInTheBand(Band(), flying), 10) << c.what;
        // Out of it again: the line goes.
        shield->_position = CVector3(100000.0f, 0, 0);
        Frames(60);
        EXPECT_LE(RedderInTheBand(Band(), flying), 2) << c.what;
    }
}

TEST_F(HudNotes, WalkingIntoAWreckedTowerPointsAheadWithoutTheLine)
{
    // Just out of the tower's reach (77.5): the first step forward runs into it.
    Shield* shield = _level->_shieldGenerators[0];
    shield->_energy = 0.0f;
    shield->_position = _eye + _ahead * 68.0f - CVector3(0, 40, 0);
    Frames(2);
    std::vector<Pixel> before = Band();
    _keyState[SDLK_UP] = 1;
    Frames(20);
    EXPECT_EQ(_level->_player._hits, 1);
    ExpectMarkerOnlyAt(kAhead, "walked into the tower");
    EXPECT_LE(RedderInTheBand(Band(), before), 2);
}

TEST_F(HudNotes, PaceLinesUnderTheObjectivesWhileThePaceDiffers)
{
    struct Case {
        const char* what;
        float timeScale, interval;
        bool shown;
    } cases[] = {
        {"as at the start", 1.0f, 100.0f, false},
        {"slowed time", 0.25f, 100.0f, true},
        {"faster fire", 1.0f, 80.0f, true},
    };
    Frames(2);
    std::vector<Pixel> plain = Band(0, 30, 130, 62);
    for (const Case& c : cases) {
        _level->_time->SetTimeScale(c.timeScale);
        _level->_weapon->_interval = c.interval;
        Frames(2);
        int lit = BrighterInTheBand(Band(0, 30, 130, 62), plain);
        if (c.shown)
            EXPECT_GT(lit, 5) << c.what;
        else
            EXPECT_LE(lit, 2) << c.what;
    }
}

TEST_F(HudNotes, HintsOnTheFirstLevelStayAWhileForANewPlayer)
{
    Frames(2);
    std::vector<Pixel> plain = Band(150, 372, 650, 440);
    _level->_hints.ShowForFirstLevel(true);
    Frames(2);
    EXPECT_GT(BrighterInTheBand(Band(150, 372, 650, 440), plain), 20) << "just landed";
    // Twenty seconds of play later they are gone.
    Frames(16, 1000);
    EXPECT_GT(BrighterInTheBand(Band(150, 372, 650, 440), plain), 20) << "after 16 s";
    Frames(4, 1000);
    EXPECT_LE(BrighterInTheBand(Band(150, 372, 650, 440), plain), 2) << "after 20 s";
}

}  // namespace
