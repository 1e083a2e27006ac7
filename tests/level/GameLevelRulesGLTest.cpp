// The rules of play on a small loaded level whose keys, mouse and clock the test holds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/EventSource.h"
#include "core/HeldKeys.h"
#include "core/InputState.h"
#include "core/Screen.h"
#include "level/EnemyAI.h"
#include "level/PowerUpItem.h"
#include "level/Shield.h"
#include "level/Weapon.h"
#include "models/Body.h"
#include "support/FakeSeams.h"
#include "support/CombatStage.h"
#include "support/GLWindow.h"
#include "support/LevelFixture.h"
#include "support/LevelInPlay.h"
#include "support/ManualClock.h"
#include "support/SdlEvents.h"
#include "world/Camera.h"
#include "world/Terrain.h"

namespace {

// Loads a flat level with a single enemy at x 600, z 0 and calls the rule methods one at a time,
// mostly without drawing. Tests write the key array, the frame length and the level's fields
// directly. The ground lies at -20 and the eye 20 above it, so an eye height of 0 means standing
// on the ground.
class LevelRules : public LevelInPlay {
protected:
    CombatStage _stage;  // a working folder with the sounds a level needs

    void SetUp() override
    {
        ASSERT_TRUE(_stage._ready);
        // Held keys are static state, so they are cleared before and after each test to keep one
        // test's keys from reaching the next.
        HeldKeys::Forget();
        // The menu's fog option counts backwards: 0 shows fog and 1 hides it.
        _options.fog = 0;
        LevelFixture::Enemy enemy = {1, 1, 600.0f, 0.0f};
        std::string file = LevelFixture::WriteLevel("rules", 1, 1, &enemy, 1, 0);
        Start(file.c_str());
        if (HasFatalFailure())
            return;
        // Shields out of the way so that only the enemy stands near the player.
        for (int i = 0; i < GameLevel::kNumGenerators; ++i)
            _level->_shieldGenerators[i]->_position = CVector3(100000.0f + i * 1000.0f, 0, 0);
        // The enemy is put straight on the ground, where the player can touch it, instead of
        // settling from its starting height.
        _level->_bodies[0]->_height = -20.0f;
        // The clock isn't advanced here, so every direct call counts as a frame of 16 ms until a
        // test writes another length.
        _level->_time->_delta = 16.0f;
    }

    void TearDown() override
    {
        LevelInPlay::TearDown();
        HeldKeys::Forget();
    }

    // The view is level and runs along x; a lookX greater than x faces the enemy's side.
    void PlaceEye(float x, float y, float z, float lookX)
    {
        _level->_camera->SetPosition(x, y, z);
        _level->_camera->SetView(CVector3(lookX, y, z));
    }

    // The rules a frame of play applies, in its order, and nothing drawn.
    void RulesOfAFrame()
    {
        _level->UpdatePlayerControl();
        _level->UpdateScore();
        _level->UpdatePowerUps();
        // Has to come after the control step, which takes life, and before CheckEndTests, which
        // reads the shown life. Otherwise the end would start a frame late.
        _level->UpdateDisplayedLife();
        // Runs before the tests for an end, so an end found in this frame starts counting in the
        // next one.
        _level->UpdateEndStates();
        _level->CheckEndTests();
    }
};

TEST_F(LevelRules, WalkingIntoAnEnemyHurtsBothOncePerHalfSecondOfWalking)
{
    // 35 units short of the enemy along x, near enough for one step forward to touch it.
    PlaceEye(565.0f, 0.0f, 0.0f, 600.0f);
    _keyState[SDLK_UP] = 1;
    _level->UpdatePlayerControl();
    // The first contact hurts at once: the player goes from 30 to 29 and the enemy from 10 to 9.
    EXPECT_EQ(29, _level->_player._life);
    EXPECT_EQ(9, _level->_enemies[0]->_life);
    EXPECT_FLOAT_EQ(565.0f, _level->_camera->_position.x);  // pushed back

    for (int frame = 0; frame < 30; ++frame)  // 480 ms of walking into it
        _level->UpdatePlayerControl();
    EXPECT_EQ(29, _level->_player._life);
    EXPECT_EQ(9, _level->_enemies[0]->_life);

    // These are frames 31 and 32 after the hit: 496 ms is still too early, 512 ms passes the half
    // second.
    _level->UpdatePlayerControl();
    _level->UpdatePlayerControl();
    EXPECT_EQ(28, _level->_player._life);
    EXPECT_EQ(8, _level->_enemies[0]->_life);
}

TEST_F(LevelRules, FlightPassesThroughAndStaysAboveTheGround)
{
    // Starts 60 units below the standing height, so the first frame already has to lift the eye.
    PlaceEye(565.0f, -60.0f, 0.0f, 600.0f);
    _keyState[SDLK_UP] = 1;
    _keyState[SDLK_SPACE] = 1;
    for (int frame = 0; frame < 40; ++frame) {
        _level->UpdatePlayerControl();
        ASSERT_GE(_level->_camera->_position.y, 0.0f - 0.001f);
    }
    EXPECT_TRUE(_level->_flying);
    // Both lives are untouched although the path leads through the enemy's place: contact is only
    // for walkers.
    EXPECT_EQ(30, _level->_player._life);
    EXPECT_EQ(10, _level->_enemies[0]->_life);
    EXPECT_GT(_level->_camera->_position.x, 600.0f);
}

TEST_F(LevelRules, LandingClosesAGapEveryFrameAndEndsBelowOneUnitSteps)
{
    _level->_landing = 1;
    PlaceEye(250.0f, 3000.0f, 250.0f, 300.0f);
    int frames = 0;
    float lastY = 3000.0f;
    // The limit keeps the loop finite if the landing never ends.
    while (_level->_landing && frames < 1000) {
        _level->UpdatePlayerControl();
        float y = _level->_camera->_position.y;
        // Strictly less: a frame without descent, or one that rises, breaks the rule.
        EXPECT_LT(y, lastY);
        lastY = y;
        ++frames;
    }
    EXPECT_FALSE(_level->_landing);
    EXPECT_LT(frames, 200);
    EXPECT_LT(lastY, 20.0f);  // the last step was below one unit: within 20 of the eye height
    // The eye closes 1 % of its gap per millisecond, so 100 ms close all of it.
    _level->_time->_delta = 100.0f;
    _level->UpdatePlayerControl();
    EXPECT_FLOAT_EQ(0.0f, _level->_camera->_position.y);  // a long frame snaps to the ground
}

TEST_F(LevelRules, GroundSmoothingFollowsTheFrameLength)
{
    PlaceEye(250.0f, 50.0f, 250.0f, 300.0f);
    _level->_time->_delta = 10.0f;
    _level->UpdatePlayerControl();
    // 10 ms at 1 % each take 5 of the 50 units.
    EXPECT_NEAR(45.0f, _level->_camera->_position.y, 0.01f);  // 10 % of the way to 0
    EXPECT_NEAR(45.0f, _level->_camera->_view.y, 0.01f);      // the look-at point follows
}

TEST_F(LevelRules, CentralShieldRefillsUntilTenShieldsFall)
{
    PlaceEye(250.0f, 0.0f, 250.0f, 300.0f);
    // Far below full, so a refill is easy to tell from an untouched value.
    _level->_mainShield->_energy = 5.0f;
    _level->UpdatePlayerControl();
    EXPECT_FLOAT_EQ(100.0f, _level->_mainShield->_energy);

    // The counter is static and may not start at 0, so the level remembers its value at the start
    // and counts from there. Nine fallen shields still refill the central one.
    Shield::_numDestroyed = _level->_shieldsDestroyedAtStart + 9;
    _level->_mainShield->_energy = 5.0f;
    _level->UpdatePlayerControl();
    EXPECT_FLOAT_EQ(100.0f, _level->_mainShield->_energy);

    // With the tenth the refilling stops, and damage to the central shield lasts.
    Shield::_numDestroyed = _level->_shieldsDestroyedAtStart + 10;
    _level->_mainShield->_energy = 50.0f;
    _level->UpdatePlayerControl();
    EXPECT_FLOAT_EQ(50.0f, _level->_mainShield->_energy);
}

TEST_F(LevelRules, ScoreCountsKillsAndShieldsAndRaisesTheTopScore)
{
    EnemyAI::_numKills = 3;
    Shield::_numDestroyed = 2;
    // Below the expected score, so this test must raise it.
    _options.topScore = 1000;
    _level->UpdateScore();
    EXPECT_EQ(2450, _options.currentScore);
    EXPECT_EQ(2450, _options.topScore);
    EnemyAI::_numKills = 0;
    Shield::_numDestroyed = 0;
    // The current score is worked out afresh from the counters and drops to 0; the top score only
    // ever rises.
    _level->UpdateScore();
    EXPECT_EQ(0, _options.currentScore);
    EXPECT_EQ(2450, _options.topScore);
}

TEST_F(LevelRules, PowerUpLimits)
{
    PlaceEye(250.0f, 0.0f, 250.0f, 300.0f);
    PowerUpItem* item = _level->_powerUps[0];
    // Puts one item of the given kind where the eye is, so that the next update collects it. Kind
    // and place are written anew each time, which lets the same item serve again.
    auto collect = [&](int kind) {
        item->_kind = kind;
        item->_position = _level->_camera->_position;
        _level->UpdatePowerUps();
    };
    // Kind 2 halves the time scale down to 0.0625; the fifth item no longer changes it.
    const float slower[] = {0.5f, 0.25f, 0.125f, 0.0625f, 0.0625f};
    for (float expected : slower) {
        collect(2);
        EXPECT_FLOAT_EQ(expected, _level->_time->GetTimeScale());
    }
    // Kind 1 multiplies by 1.5. 6 is still under the limit and becomes 9, and at 9 the next item
    // is refused.
    _level->_time->SetTimeScale(6.0f);
    collect(1);
    EXPECT_FLOAT_EQ(9.0f, _level->_time->GetTimeScale());  // tested before the change
    collect(1);
    EXPECT_FLOAT_EQ(9.0f, _level->_time->GetTimeScale());

    collect(4);
    EXPECT_FLOAT_EQ(200.0f, _level->_weapon->_interval);
    // Kind 4 doubles the weapon's interval from 200 to 400, where it stops.
    collect(4);
    EXPECT_FLOAT_EQ(400.0f, _level->_weapon->_interval);
    collect(4);
    EXPECT_FLOAT_EQ(400.0f, _level->_weapon->_interval);
    // Kind 3 shortens the interval to 80 %: 400 * 0.8 = 320.
    collect(3);
    EXPECT_FLOAT_EQ(320.0f, _level->_weapon->_interval);

    // Seven are collected and six are counted.
    for (int i = 0; i < 7; ++i)
        collect(5);
    EXPECT_EQ(6, _level->_objectivesCollected);
}

TEST_F(LevelRules, GameOverHalvesTimeAndEndsNotCompletedAfterFiveSeconds)
{
    _level->_time->SetTimeScale(1.0f);
    // The end is judged by the shown life, so it's enough to set that one.
    _level->_displayedLife = -2;
    _level->CheckEndTests();
    EXPECT_TRUE(_level->_gameOver);
    EXPECT_FLOAT_EQ(0.5f, _level->_time->GetTimeScale());
    _level->_time->_delta = 1000.0f;
    // Five steps make exactly 5000 ms, which isn't yet over the limit; the sixth step is.
    for (int i = 0; i < 5; ++i) {
        _level->UpdateEndStates();
        EXPECT_FALSE(_level->_quit);
    }
    _level->UpdateEndStates();
    EXPECT_TRUE(_level->_quit);
    EXPECT_FALSE(_level->_completed);
    // The shown life is brought from -2 to 0 for the end.
    EXPECT_EQ(0, _level->_displayedLife);
    // The level is already over, so the time scale must not be halved a second time.
    _level->CheckEndTests();
    EXPECT_FLOAT_EQ(0.5f, _level->_time->GetTimeScale());  // begins once
}

TEST_F(LevelRules, WalkingIntoAnEnemyUntilNoLifeIsLeftStartsGameOverInThatFrame)
{
    for (int life : {1, 2, 3}) {
        SCOPED_TRACE(life);
        // Clears the end reached in the previous round. As this also starts the fly-by again, the
        // next lines switch straight to walking.
        _level->ResetPlayState();
        _level->_introRunning = 0;
        _level->_landing = 0;
        _level->_playerControl = 1;
        // The previous round left the scale halved; from 1 the expected 0.5 can be seen again.
        _level->_time->SetTimeScale(1.0f);
        // Each contact costs the enemy a life as well, and it must outlast the player.
        _level->_enemies[0]->_life = 10;
        _level->_player._life = life;
        PlaceEye(565.0f, 0.0f, 0.0f, 600.0f);
        _keyState[SDLK_UP] = 1;
        int frames = 0;
        while (_level->_player._life > 0 && frames < 1000) {
            // Checked before every frame: while life is left, the game may not be over.
            EXPECT_FALSE(_level->_gameOver);
            RulesOfAFrame();
            ++frames;
        }
        // Contact takes one life at a time, so the count lands on 0 and not below.
        EXPECT_EQ(0, _level->_player._life);
        EXPECT_TRUE(_level->_gameOver);
        EXPECT_FLOAT_EQ(0.5f, _level->_time->GetTimeScale());
        EXPECT_FALSE(_level->_quit);  // the fade has only begun
    }
}

TEST_F(LevelRules, AFallOfTheShownLifeFlashesRedForThreeHundredMillisecondsUntilGameOver)
{
    _level->_time->_delta = 100.0f;
    // Brings the shown life into line with the player's life first, so that only the fall below
    // can start a flash.
    _level->UpdateDisplayedLife();
    _level->UpdateRedFlash();
    EXPECT_FALSE(_level->_flashShown);  // the flash of the level's start is long over

    _level->_player._life = 29;
    int shown = 0;
    for (int frame = 0; frame < 10; ++frame) {
        _level->UpdateDisplayedLife();
        _level->UpdateRedFlash();
        // Adds 1 for each frame that shows the flash.
        shown += _level->_flashShown;
    }
    EXPECT_EQ(4, shown);  // at 0, 100, 200 and 300 ms

    _level->_player._life = 28;
    // Life falls once more here, which would normally flash; game over suppresses it.
    _level->_gameOver = 1;
    _level->UpdateDisplayedLife();
    _level->UpdateRedFlash();
    EXPECT_FALSE(_level->_flashShown);
}

TEST_F(LevelRules, TheShipCompletesWithSixObjectivesAndHintsWithFive)
{
    // About 42 units from the ship at the origin, within its reach of 60.
    _level->_player._position = CVector3(30.0f, 0.0f, 30.0f);
    _level->_displayedLife = 30;
    _level->_objectivesCollected = 5;
    _level->CheckEndTests();
    // One objective short, the ship only gives the hint.
    EXPECT_TRUE(_level->_objectiveHint);
    EXPECT_FALSE(_level->_levelComplete);

    _level->_objectivesCollected = 6;
    // 43 * 43 + 42 * 42 = 3613, more than 60 * 60 = 3600. With x at 42 the sum is 3528, which is
    // inside.
    _level->_player._position = CVector3(43.0f, 0.0f, 42.0f);  // just beyond 60 units
    _level->CheckEndTests();
    EXPECT_FALSE(_level->_levelComplete);
    _level->_player._position = CVector3(42.0f, 0.0f, 42.0f);
    _level->CheckEndTests();
    EXPECT_TRUE(_level->_levelComplete);

    // Two steps make 5200 ms, past the five seconds of the fade.
    _level->_time->_delta = 2600.0f;
    _level->UpdateEndStates();
    _level->UpdateEndStates();
    EXPECT_TRUE(_level->_quit);
    EXPECT_TRUE(_level->_completed);
    // A completed level ends with a shown life of 1, a lost one with 0.
    EXPECT_EQ(1, _level->_displayedLife);
}

TEST_F(LevelRules, EscapeEndsTheLevelOnlyAfterFlyByAndLanding)
{
    SDL_keysym escape;
    std::memset(&escape, 0, sizeof(escape));
    escape.sym = SDLK_ESCAPE;
    // The key press reaches the handler in all three phases, and only the last one may act on it.
    _level->_introRunning = 1;
    _level->HandleKeyPressEvent(&escape);
    EXPECT_FALSE(_level->_quit);
    _level->_introRunning = 0;
    _level->_landing = 1;
    _level->HandleKeyPressEvent(&escape);
    EXPECT_FALSE(_level->_quit);
    _level->_landing = 0;
    _level->HandleKeyPressEvent(&escape);
    EXPECT_TRUE(_level->_quit);
    // Leaving by Escape quits without counting the level as completed.
    EXPECT_FALSE(_level->_completed);
}

TEST_F(LevelRules, HoldingEscapeEndsTheFlyBy)
{
    // Puts the level back to the beginning of its fly-by.
    _level->ResetPlayState();
    _level->UpdateIntroFlyBy();
    EXPECT_TRUE(_level->_introRunning);
    // The fly-by looks at the held key, not at a key event, so the array alone is enough.
    _keyState[SDLK_ESCAPE] = 1;
    _level->UpdateIntroFlyBy();
    EXPECT_FALSE(_level->_introRunning);
    EXPECT_TRUE(_level->_playerControl);
    // The fly-by hands over to the landing, which starts 3000 high above the start point (250,
    // 250).
    EXPECT_FLOAT_EQ(3000.0f, _level->_camera->_position.y);
    EXPECT_FLOAT_EQ(250.0f, _level->_camera->_position.x);
}

TEST_F(LevelRules, TheLandingLooksAheadWhateverTheMouseDidBefore)
{
    _seams._feedMotion = true;
    _level->ResetPlayState();
    _level->_camera->SetPosition(0.0f, 10000.0f, 0.0f);
    _level->_camera->SetView(CVector3(0.0f, 0.0f, 1.0f));
    // Motion that is still waiting when the fly-by ends must not turn the first view of the
    // landing.
    _seams._motionX = 300;   // moved in the menu and during the fly-by
    _seams._motionY = -420;
    // A time already used up makes the next update end the fly-by.
    _level->_introTimeLeft = -1.0f;
    _level->UpdateIntroFlyBy();
    ASSERT_TRUE(_level->_landing);
    Camera* camera = _level->_camera;
    CVector3 heading = camera->_view - camera->_position;
    EXPECT_NEAR(0.0f, camera->ViewPitchDegrees(), 1e-3f);
    // Towards the ship at the origin, as the start point lies.
    EXPECT_LT(heading.x, 0.0f);
    EXPECT_LT(heading.z, 0.0f);
    int frames = 0;
    while (_level->_landing && frames++ < 1000) {
        // Fresh motion is supplied before every frame of the descent, so it has to be ignored all
        // the way down.
        _seams._motionX = 40;  // the warp's motion, and a hand on the mouse while descending
        _seams._motionY = 25;
        _level->UpdatePlayerControl();
    }
    ASSERT_FALSE(_level->_landing);
    EXPECT_NEAR(0.0f, camera->ViewPitchDegrees(), 1e-3f);
    CVector3 after = camera->_view - camera->_position;
    // atan2 turns both directions into an angle around the vertical, so height plays no part in
    // the comparison.
    EXPECT_NEAR(std::atan2(heading.x, heading.z), std::atan2(after.x, after.z), 1e-4f);
    // Once landed, the mouse looks again.
    _seams._motionY = 100;
    _level->UpdatePlayerControl();
    // Positive vertical motion looks down, which is a negative pitch.
    EXPECT_LT(camera->ViewPitchDegrees(), -1.0f);
}

// A key through the event poll and the key state array, as SDL delivers it: a press,
// its repeats (a press again without a release) and the release.
class HeldKeyRules : public LevelRules {
protected:
    void SetUp() override
    {
        LevelRules::SetUp();
        // From here on EventSource::Poll takes its events from the test's own queue.
        _seams._feedEvents = true;
        Restart();
    }

    // The level as its loop starts it, no key down.
    void Restart()
    {
        _seams._events.clear();
        // Queue, held keys and key array are cleared together; a key left in one of them would
        // look pressed to part of the level.
        HeldKeys::Forget();
        std::memset(_keyState, 0, sizeof(_keyState));
        _level->ResetPlayState();
        _level->_camera->SetPosition(0.0f, 10000.0f, 0.0f);
        // Comes last, so that the first frame isn't charged for the time before it.
        _level->_time->Reset();
    }

    void Send(Uint8 type, SDLKey sym)
    {
        _seams._events.push_back(SdlEvents::Key(type, sym));
        // Both ways of reading a key are kept in step, because the key handler gets events and the
        // fly-by reads the array.
        _keyState[sym] = type == SDL_KEYDOWN;
    }

    // One frame: the events, then the fly-by and the player's control.
    void Frame()
    {
        SDL_Event event;
        while (EventSource::Poll(&event))
            _level->HandleEvent(event);
        _ticks.Advance(16);
        _level->_time->Update();
        // A fly-by that ends here switches the player's control on, and the test below then lets
        // it act in the same frame.
        if (_level->_introRunning)
            _level->UpdateIntroFlyBy();
        if (_level->_playerControl)
            _level->UpdatePlayerControl();
    }

    // Every frame gets another press without a release, which is how a held key repeats.
    void Frames(int n, SDLKey repeating)
    {
        for (int i = 0; i < n; ++i) {
            Send(SDL_KEYDOWN, repeating);
            Frame();
        }
    }
};

TEST_F(HeldKeyRules, EscapeHeldSinceTheFlyByOrTheLandingEndsTheLevelOnlyWhenPressedAgain)
{
    // The first round presses Escape during the fly-by, the second only once the landing has
    // begun.
    for (bool duringTheLanding : {false, true}) {
        Restart();
        testing::internal::CaptureStdout();
        if (duringTheLanding) {
            // Uses up the fly-by's time, so the landing starts without Escape.
            _level->_introTimeLeft = -1.0f;
            Frame();
        }
        // In the first round these presses end the fly-by; in the second they must have no effect
        // at all.
        Frames(3, SDLK_ESCAPE);
        EXPECT_FALSE(_level->_introRunning);
        ASSERT_TRUE(_level->_landing);
        while (_level->_landing)
            Frames(1, SDLK_ESCAPE);
        // The landing is over and Escape would now quit, but these are still repeats of the old
        // press.
        Frames(20, SDLK_ESCAPE);
        EXPECT_FALSE(_level->_quit) << "first pressed during the landing: " << duringTheLanding;
        // The release makes the next press a new one.
        Send(SDL_KEYUP, SDLK_ESCAPE);
        Frames(1, SDLK_ESCAPE);
        EXPECT_TRUE(_level->_quit);
        // Each message appears once and in this order, so no phase was ended twice by the repeats.
        EXPECT_EQ("Fly-by over\nLanded\nView pitch 0.0\n", testing::internal::GetCapturedStdout());
    }
}

TEST_F(HeldKeyRules, EscapeHeldWhenTheLevelStartsSkipsTheFlyByOnlyWhenPressedAgain)
{
    // Pressed in the menu, which took the press; the loop starts.
    Send(SDL_KEYDOWN, SDLK_ESCAPE);
    SDL_Event press;
    // Takes the press off the queue as the menu would, leaving the key down in the array.
    EventSource::Poll(&press);
    // Registers the keys that are down at the change to the level, so that their repeats don't
    // count as presses.
    HeldKeys::NewState(_keyState);
    Frames(30, SDLK_ESCAPE);
    EXPECT_TRUE(_level->_introRunning);
    Send(SDL_KEYUP, SDLK_ESCAPE);
    Frame();
    // Letting go isn't enough; it only makes the next press count.
    EXPECT_TRUE(_level->_introRunning);
    testing::internal::CaptureStdout();
    Frames(1, SDLK_ESCAPE);
    EXPECT_FALSE(_level->_introRunning);
    EXPECT_EQ("Fly-by over\n", testing::internal::GetCapturedStdout());
}

TEST_F(HeldKeyRules, PHeldPausesOnceAndResumesOnANewPress)
{
    _level->_introRunning = 0;
    _level->_landing = 0;
    _level->_playerControl = 1;
    // An even number on purpose: if every repeat switched the pause, ten would leave the level
    // running.
    Frames(10, SDLK_p);
    EXPECT_FALSE(_level->_running);
    Send(SDL_KEYUP, SDLK_p);
    // After the release, ten more repeats count as one press and resume the level once.
    Frames(10, SDLK_p);
    EXPECT_TRUE(_level->_running);
}

TEST_F(LevelRules, F4CompletesTheLevelAfterTheFade)
{
    SDL_keysym f4;
    std::memset(&f4, 0, sizeof(f4));
    f4.sym = SDLK_F4;
    _level->HandleKeyPressEvent(&f4);
    EXPECT_TRUE(_level->_levelComplete);
    // One millisecond over the limit of 5000, so a single step ends the fade.
    _level->_time->_delta = 5001.0f;
    _level->UpdateEndStates();
    EXPECT_TRUE(_level->_completed);
}

TEST_F(LevelRules, PauseAndResumeCauseNoJumpInGameTime)
{
    SDL_keysym p;
    std::memset(&p, 0, sizeof(p));
    p.sym = SDLK_p;
    _level->_time->Reset();
    _ticks.Advance(16);
    // One ordinary frame first, so there is a running game clock to stop.
    _level->_time->Update();
    _level->HandleKeyPressEvent(&p);
    EXPECT_FALSE(_level->_running);
    // Pausing clears the frame length, so nothing moves on with the last 16 ms.
    EXPECT_FLOAT_EQ(0.0f, _level->_time->_delta);
    _ticks.Advance(5000);
    // The real-time clock keeps running during a pause; the game clock isn't updated here.
    _level->_realTime->Update();
    _level->HandleKeyPressEvent(&p);
    EXPECT_TRUE(_level->_running);
    EXPECT_TRUE(_level->_playerControl);
    _ticks.Advance(16);
    _level->_time->Update();
    // Only the 16 ms since resuming are counted, none of the 5000 spent paused.
    EXPECT_FLOAT_EQ(16.0f, _level->_time->_delta);
}

TEST_F(LevelRules, PauseAndResumeDuringTheFlyByStartFromTheStartPoint)
{
    // The eye waits high above the ship while the fly-by runs.
    _level->ResetPlayState();
    _level->_camera->SetPosition(0.0f, 10000.0f, 0.0f);
    _level->_camera->SetView(CVector3(0.0f, 0.0f, 1.0f));
    SDL_keysym p;
    std::memset(&p, 0, sizeof(p));
    p.sym = SDLK_p;
    _level->_time->Reset();
    // A frame reduced to clock, fly-by and control. The player's position follows the eye at the
    // end, so the next frame's collisions use the place just reached.
    auto frame = [&]() {
        _ticks.Advance(16);
        _level->_time->Update();
        if (_level->_introRunning)
            _level->UpdateIntroFlyBy();
        if (_level->_playerControl)
            _level->UpdatePlayerControl();
        _level->_player._position = _level->_camera->_position;
    };
    for (int i = 0; i < 10; ++i)
        frame();
    // Pause and resume at once, in the middle of the fly-by. Resuming must not leave the player in
    // control at the ship.
    _level->HandleKeyPressEvent(&p);
    _level->HandleKeyPressEvent(&p);
    // 1000 frames are 16 seconds of game time, enough for the fly-by to run out.
    for (int i = 0; i < 1000; ++i)
        frame();
    EXPECT_FALSE(_level->_introRunning);
    EXPECT_EQ(30, _level->_player._life);  // never stuck in the central shield
    EXPECT_FLOAT_EQ(250.0f, _level->_camera->_position.x);
    EXPECT_FLOAT_EQ(250.0f, _level->_camera->_position.z);
}

TEST_F(LevelRules, TimeScaleKeysAndFogDensityLimits)
{
    SDL_keysym key;
    std::memset(&key, 0, sizeof(key));
    key.sym = SDLK_LEFTBRACKET;
    _level->HandleKeyPressEvent(&key);
    _level->HandleKeyPressEvent(&key);
    // Each press of the left bracket halves the scale: 1, 0.5, 0.25.
    EXPECT_FLOAT_EQ(0.25f, _level->_time->GetTimeScale());
    // From a level's own density down past 0: the fog OpenGL draws goes with it.
    _level->_fogDensity = 0.0003f;
    glFogf(GL_FOG_DENSITY, _level->_fogDensity);
    // Empties OpenGL's error queue, so the last check sees only errors raised by the key presses
    // and ApplyFogState.
    while (glGetError() != GL_NO_ERROR) {
    }
    key.sym = SDLK_MINUS;
    // Ten presses would go beyond 0. glFogf rejects a negative density with an error and keeps the
    // old one, so the level has to stop at 0 itself.
    for (int i = 0; i < 10; ++i)
        _level->HandleKeyPressEvent(&key);
    EXPECT_FLOAT_EQ(0.0f, _level->_fogDensity);
    _level->ApplyFogState();  // as the next frame begins
    GLfloat drawn = -1.0f;
    glGetFloatv(GL_FOG_DENSITY, &drawn);
    EXPECT_FLOAT_EQ(0.0f, drawn);
    EXPECT_EQ(GL_NO_ERROR, (int)glGetError());
}

TEST_F(LevelRules, OptionsFromTheMenuReplaceTheLevelFile)
{
    // For sky, fog and terrain detail a 1 means off; for invertAxis it means on.
    _options.sky = 1;
    _options.fog = 1;
    _options.invertAxis = 1;
    _options.terrainDetail = 1;
    _level->UpdateOptionsFromMenu();
    EXPECT_FALSE(_level->_showSky);
    EXPECT_FALSE(_level->_showFog);  // the level file says "show" YES
    _level->ApplyFogState();
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    // The setting is kept as a sign, where -1 turns the mouse axis round.
    EXPECT_EQ(-1, _level->_camera->_invertMouse);
    EXPECT_FALSE(_level->_terrain->_showDetail);
}

TEST_F(LevelRules, FrameRateEstimateSurvivesTwoFramesInOneMillisecond)
{
    _ticks.Set(100000);
    _level->CalculateFPS();
    // No time has passed since the previous call, and dividing by that 0 would make the estimate
    // infinite.
    _level->CalculateFPS();
    EXPECT_TRUE(std::isfinite(_level->_fps));
    // Starts from nothing, so the 200 frames below also have to bring the estimate up to its
    // value.
    _level->_fps = 0.0f;
    for (int i = 0; i < 200; ++i) {
        // The steps repeat as 17, 17, 16: three frames in 50 ms, exactly 60 per second on average.
        _ticks.Advance(i % 3 == 2 ? 16 : 17);  // about 60 frames per second
        _level->CalculateFPS();
    }
    EXPECT_NEAR(60.0f, _level->_fps, 1.5f);
}

}  // namespace
