/*
 * Drives one enemy through ThinkAndReact, one hand-timed frame per call, and checks how it chooses
 * states, shoots, walks, chases, suffers pain, dies and comes back. The fixture builds an arena, a
 * body and the enemy that steers this body. Tests usually write the state and its timer straight
 * into the enemy, so that the random choice plays no part, then read the outcome from the body,
 * the weapon's projectile pool and the kill counter. That counter is static and outlives an enemy,
 * so each test starts it again at 0.
 */
#include <gtest/gtest.h>

#include "level/EnemyAI.h"
#include "level/Weapon.h"
#include "models/Body.h"
#include "support/CombatArena.h"

namespace {

class EnemyAITest : public ::testing::Test {
protected:
    CombatArena _arena;
    // Null until SetUp has passed its arena check. TearDown also runs after a failed SetUp, and
    // deleting null does nothing.
    Body* _body = nullptr;
    EnemyAI* _enemy = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(_arena.Ready());
        // The player stands at x 0, z 0. Chases, aim and the expected heading are all measured
        // towards this point.
        _arena._camera._position = CVector3(0, 100, 0);
        _body = _arena.NewBody(300, 300);
        // The 10 is the life, the last value the attack time; the two times of 10000 serve idling
        // and moving.
        _enemy = new EnemyAI(_body, &_arena._camera, 10, 10000, 10000, 15000);
        EnemyAI::_numKills = 0;
    }
    void TearDown() override
    {
        // Taken down in reverse order of creation, because the enemy was built on the body.
        delete _enemy;
        delete _body;
    }
    void Frame(float delta)
    {
        // The length is written straight into the clock, so no real time enters a test.
        _arena._time._delta = delta;
        _enemy->ThinkAndReact();
    }
    // A pool slot counts as a live shot while its life is above 0.01; the other slots are free.
    int LiveShots() const
    {
        int n = 0;
        for (int i = 0; i < _enemy->_weapon->_poolSize; i++)
            if (_enemy->_weapon->_projectiles[i]._life > 0.01f)
                n++;
        return n;
    }
};

} // namespace

TEST_F(EnemyAITest, ConstructionSetsUpTheWeaponAndPlacingLiftsTheBody)
{
    EXPECT_EQ(_enemy->_time, _body->_time);
    EXPECT_EQ(_enemy->_life, 10);
    EXPECT_EQ(_enemy->_maxLife, 10);
    EXPECT_EQ(_enemy->_state, EnemyAI::kIdle);
    EXPECT_EQ(_enemy->_timer, 0.0f);
    ASSERT_NE(_enemy->_weapon, nullptr);
    EXPECT_EQ(_enemy->_weapon->_interval, 500.0f);
    EXPECT_EQ(_enemy->_weapon->_poolSize, 10);
    EXPECT_EQ(_enemy->_weapon->_terrain, _arena._terrain);
    EXPECT_EQ(_enemy->_weapon->_camera, &_arena._camera);

    // Placing sets x and y on the map and puts the body 1000 up, from where later frames let it
    // settle.
    _enemy->SetXYPos(CVector2(-40, 70));
    EXPECT_EQ(_body->_position.x, -40.0f);
    EXPECT_EQ(_body->_position.y, 70.0f);
    EXPECT_EQ(_body->_height, 1000.0f);
}

TEST_F(EnemyAITest, TheFirstFrameChoosesAStateWithItsTimer)
{
    // Many fresh enemies: each picks one of the four drawn states in its first frame.
    int seen[4] = {0, 0, 0, 0};
    // If the four states are equally likely, 60 draws miss one of them about once in ten million
    // runs.
    for (int i = 0; i < 60; i++) {
        // Idle with a spent timer is what makes the next frame choose. The body goes back as well,
        // since a walk or chase moves it.
        _enemy->_state = EnemyAI::kIdle;
        _enemy->_timer = 0.0f;
        _body->_position = CVector2(300, 300);
        Frame(16);
        int s = _enemy->_state;
        ASSERT_GE(s, 0);
        ASSERT_LE(s, 3);
        seen[s]++;
        switch (s) {
        case EnemyAI::kIdle: EXPECT_EQ(_enemy->_timer, 10000.0f); break;
        case EnemyAI::kMove:
            // The choice is acted on in the same frame. A walk leaves the new timer whole, while a
            // chase already takes its extra 2 * 16 ms.
            if (_enemy->_subState == 0)
                EXPECT_EQ(_enemy->_timer, 10000.0f);
            else
                EXPECT_EQ(_enemy->_timer, 10000.0f - 32.0f);  // the chase burns it faster
            break;
        case EnemyAI::kAttack: EXPECT_EQ(_enemy->_timer, 15000.0f); break;
        case EnemyAI::kGesture:
            EXPECT_EQ(_enemy->_timer, 1000.0f);
            EXPECT_GE(_enemy->_subState, 0);
            EXPECT_LE(_enemy->_subState, 4);
            // The gesture's number picks its animation: sub-states 0 to 4 play loops 6 to 10.
            EXPECT_EQ(_body->_loop, 6 + _enemy->_subState);
            break;
        }
    }
    for (int s = 0; s < 4; s++)
        EXPECT_GT(seen[s], 0) << s;
}

TEST_F(EnemyAITest, AnAttackerShootsAtMostOncePer500Milliseconds)
{
    _enemy->_state = EnemyAI::kAttack;
    _enemy->_timer = 15000.0f;
    // Starting on the ground keeps the settling from a height out of the aim.
    _body->_height = _arena.Ground();
    int shots = 0;
    for (int frame = 0; frame < 100; frame++) {
        // Adding up the rise per frame counts shots fired, as long as no projectile expires within
        // these 1600 ms.
        int before = LiveShots();
        Frame(16);
        shots += LiveShots() - before;
    }
    // At frames 0, 32, 64 and 96: every 32 frames of 16 ms reach the 500 ms interval.
    EXPECT_EQ(shots, 4);
    EXPECT_EQ(_body->_loop, 2);
    // Facing the player at the origin from (300, 300).
    EXPECT_NEAR(_body->_heading, std::atan2(300.0f, -300.0f), 1e-5f);
}

TEST_F(EnemyAITest, AWandererWalksToItsWayPointThenDrawsAnotherAndChoosesAgain)
{
    _arena._camera._position = CVector3(1000, 100, 1000);  // a chase drawn next is not over at once
    _body->_position = CVector2(10, 0);
    _enemy->_state = EnemyAI::kMove;
    // Sub-state 0 walks to the way point, which a fresh enemy has at (0, 0); the test relies on
    // that.
    _enemy->_subState = 0;
    _enemy->_timer = 10000.0f;
    Frame(16);
    EXPECT_NEAR(_body->_position.x, 8.4f, 1e-4f);  // 0.1 units per millisecond towards (0, 0)
    int frames = 1;
    // Arrival sets the timer to 0. The limit of 20 frames ends the loop if that never happens.
    while (_enemy->_timer > 0.0f && frames < 20) {
        Frame(16);
        frames++;
    }
    // A step is 1.6 units: six cover 9.6 of the 10, and the seventh stops exactly on the way point
    // instead of passing it.
    EXPECT_EQ(frames, 7);
    EXPECT_EQ(_body->_position.x, 0.0f);
    EXPECT_EQ(_body->_position.y, 0.0f);
    EXPECT_GE(_enemy->_wayPoint.x, -500.0f);
    EXPECT_LE(_enemy->_wayPoint.x, 500.0f);
    EXPECT_GE(_enemy->_wayPoint.y, -500.0f);
    EXPECT_LE(_enemy->_wayPoint.y, 500.0f);
    // Way points are drawn in whole units, so the cast to int loses nothing.
    EXPECT_EQ(_enemy->_wayPoint.x, (float)(int)_enemy->_wayPoint.x);

    // The spent timer makes this frame choose a new state, which brings a new timer.
    Frame(16);
    EXPECT_GT(_enemy->_timer, 0.0f);
}

TEST_F(EnemyAITest, AChaserRunsAtThePlayerOnAThirdOfTheMoveTime)
{
    _enemy->_state = EnemyAI::kMove;
    _enemy->_subState = 1;
    _enemy->_timer = 10000.0f;
    Frame(20);
    // Each millisecond of chasing costs three: 20 ms take 60, so 10000 last about 3.3 seconds.
    EXPECT_EQ(_enemy->_timer, 10000.0f - 60.0f);
    EXPECT_LT(_body->_position.x, 300.0f);
    EXPECT_LT(_body->_position.y, 300.0f);
    EXPECT_EQ(_body->_loop, 1);

    // Arriving at the player ends the chase at once.
    _body->_position = CVector2(1, 0);
    Frame(20);
    EXPECT_EQ(_enemy->_timer, 0.0f);
}

TEST_F(EnemyAITest, PainLastsUntilItsLoopHasWrapped)
{
    _enemy->Damage(3);
    EXPECT_EQ(_enemy->_life, 7);
    EXPECT_EQ(_enemy->_state, EnemyAI::kPain);
    EXPECT_EQ(_enemy->_timer, 1000.0f);
    int loop = _body->_loop;
    // One of three pain loops, 3 to 5, is drawn.
    EXPECT_GE(loop, 3);
    EXPECT_LE(loop, 5);

    int frames = 0;
    while (_enemy->_state == EnemyAI::kPain && frames < 200) {
        // The timer stands still during the first pass of the loop.
        if (_body->_loopCount == 0) {
            EXPECT_EQ(_enemy->_timer, 1000.0f);
        }
        Frame(16);
        frames++;
    }
    // Four key frames of 128 ms each, plus the step into the loop, before it wraps.
    EXPECT_GE(frames, 5 * 8 - 1);
    // At 16 ms a frame, 128 ms are 8 frames, so five steps are about 40. Pain ends with the wrap,
    // and the 1000 on the timer isn't waited for.
    EXPECT_LE(frames, 5 * 8 + 2);
    EXPECT_NE(_enemy->_state, EnemyAI::kPain);
    EXPECT_EQ(_enemy->_life, 7);
}

TEST_F(EnemyAITest, DeathCountsOnceAndADeadEnemyNeverCollides)
{
    CVector3 feet(300, _body->_height, 300);
    // Contact needs less than 40 units: 39 touches, 40 does not.
    EXPECT_TRUE(_enemy->Collide(feet + CVector3(0, 39, 0), feet));
    EXPECT_FALSE(_enemy->Collide(feet + CVector3(0, 40, 0), feet));

    _enemy->Damage(3);
    // Life goes from 10 to 7 and then below 0; overshooting is still a single kill.
    _enemy->Damage(10);
    EXPECT_EQ(_enemy->_state, EnemyAI::kDead);
    EXPECT_EQ(EnemyAI::_numKills, 1);
    EXPECT_GE(_body->_loop, 17);
    EXPECT_LE(_body->_loop, 19);
    EXPECT_EQ(_enemy->_timer, 1000.0f);

    // Neither call may reach the counter again, since the enemy is already dead.
    _enemy->Kill();
    _enemy->Damage(1);
    EXPECT_EQ(EnemyAI::_numKills, 1);
    EXPECT_EQ(_enemy->_state, EnemyAI::kDead);
    EXPECT_FALSE(_enemy->Collide(feet, feet));
    EXPECT_FALSE(_enemy->Collide(feet + CVector3(0, 10, 0), feet));
}

TEST_F(EnemyAITest, TheDeadFadeForASecondThenComeBackWithFullLifeHighUp)
{
    _enemy->Damage(10);
    ASSERT_EQ(_enemy->_state, EnemyAI::kDead);

    // The death loop plays; the timer is held until it wraps.
    int frames = 0;
    while (_body->_loopCount == 0 && frames < 200) {
        Frame(16);
        EXPECT_EQ(_enemy->_timer, 1000.0f);
        frames++;
    }
    ASSERT_EQ(_enemy->_state, EnemyAI::kDead);
    ASSERT_NE(_body->_loopCount, 0);

    // Then it holds its pose and fades out over 1000 ms.
    CVector2 diedAt = _body->_position;
    int frame = _body->_frame;
    float faded = 0.0f;
    while (_enemy->_state == EnemyAI::kDead && faded < 2000.0f) {
        Frame(16);
        faded += 16.0f;
        if (_enemy->_state == EnemyAI::kDead) {
            EXPECT_EQ(_body->_frame, frame);
            EXPECT_FALSE(_enemy->Collide(CVector3(diedAt.x, _body->_height, diedAt.y), CVector3()));
        }
    }
    // 62 frames make 992 ms and 63 make 1008, so the fade ends on the 63rd.
    EXPECT_GE(faded, 1000.0f);
    EXPECT_LT(faded, 1016.0f);

    EXPECT_GE(_enemy->_state, 0);
    EXPECT_LE(_enemy->_state, 3);
    EXPECT_EQ(_enemy->_life, 10);
    // The return draws a new place, within 2000 units of the centre on either axis.
    EXPECT_TRUE(_body->_position.x != diedAt.x || _body->_position.y != diedAt.y);
    EXPECT_LE(std::fabs(_body->_position.x), 2000.0f);
    EXPECT_LE(std::fabs(_body->_position.y), 2000.0f);
    // Placed 1000 units up, one frame of settling done (twice for an attacker).
    EXPECT_GT(_body->_height, 1000.0f - 2 * 0.16f * (1000.0f - _arena.Ground()) - 1.0f);
    EXPECT_LT(_body->_height, 1000.0f);
    EXPECT_EQ(EnemyAI::_numKills, 1);

    // Killed again after respawning, it counts again.
    _enemy->Damage(10);
    EXPECT_EQ(EnemyAI::_numKills, 2);
}

TEST_F(EnemyAITest, ProjectilesKeepFlyingWhileTheOwnerIsDead)
{
    _enemy->_state = EnemyAI::kAttack;
    _enemy->_timer = 15000.0f;
    Frame(16);
    ASSERT_EQ(LiveShots(), 1);
    CVector3 before = _enemy->_weapon->_projectiles[0]._position;
    _enemy->Kill();
    Frame(16);
    CVector3 after = _enemy->_weapon->_projectiles[0]._position;
    // Projectiles cover 0.2 units per millisecond, so 16 ms make 3.2. ThinkAndReact has to move
    // them for a dead owner too.
    EXPECT_NEAR((after - before).Length(), 3.2f, 1e-3f);
}
