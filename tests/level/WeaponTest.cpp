/*
 * Drives a weapon through launch, flight, bounce, hit and death, and reads the outcome from its
 * own fields. The fixture gives the weapon pointers to the arena's clock, camera and terrain, so a
 * test sets the frame length in that clock first and then calls Fire or Step. Life ties the tests
 * together: a pool slot above 0.01 holds a flying ball, and one at or below it is free for the
 * next shot. Some tests write slots directly to reach a state without flying there.
 */
#include <gtest/gtest.h>

#include "level/EnemyAI.h"
#include "level/Player.h"
#include "level/Weapon.h"
#include "media/SoundFX.h"
#include "models/Body.h"
#include "support/CombatArena.h"

namespace {

// The comparison is strict, so a ball left at exactly 0.01 counts as spent, just as Fire treats
// its slot as free.
int LiveShots(const Weapon& w)
{
    int n = 0;
    for (int i = 0; i < w._poolSize; i++)
        if (w._projectiles[i]._life > 0.01f)
            n++;
    return n;
}

class WeaponTest : public ::testing::Test {
protected:
    // Declared before the weapon, so it is built first and destroyed last; the weapon is given
    // pointers into it.
    CombatArena _arena;
    Weapon _weapon;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // half-built arena.
        ASSERT_TRUE(_arena.Ready());
        _arena._camera._position = CVector3(0, 100, 0);
        // Interval 100 ms and five slots. Init leaves the cooldown full, which is why the first
        // Fire of a test launches without waiting.
        _weapon.Init(&_arena._time, 100.0f, 5, 0, &_arena._camera, _arena._terrain);
    }
    // The value stays until it is set again, so successive Fire and Step calls see the same frame
    // length.
    void Frame(float delta) { _arena._time._delta = delta; }
};

} // namespace

TEST_F(WeaponTest, FirstShotLeavesAtOnceThenTheRateHolds)
{
    Frame(16);
    _weapon.Fire(CVector3(0, 100, 0), CVector3(0, 100, 50));
    ASSERT_EQ(LiveShots(_weapon), 1);
    const Weapon::Projectile& p = _weapon._projectiles[0];
    EXPECT_FLOAT_EQ(p._life, 1.0f);
    EXPECT_FLOAT_EQ(p._velocity.z, 10.0f);
    EXPECT_FLOAT_EQ(p._velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(_weapon._direction.z, 10.0f);

    // 16 ms frames against a 100 ms interval: the next shots leave every 7th frame.
    int shotFrames[3] = {0, 0, 0};
    int shots = 0;
    // Six frames give 96 ms, too little; the seventh gives 112 and fires. The cooldown then
    // restarts from 0 rather than keeping the 12 ms left over, which would bring the second shot
    // forward to frame 13.
    for (int frame = 1; frame <= 21 && shots < 3; frame++) {
        int before = LiveShots(_weapon);
        _weapon.Fire(CVector3(0, 100, 0), CVector3(0, 100, 50));
        if (LiveShots(_weapon) > before)
            shotFrames[shots++] = frame;
    }
    EXPECT_EQ(shotFrames[0], 7);
    EXPECT_EQ(shotFrames[1], 14);
    EXPECT_EQ(shotFrames[2], 21);
}

TEST_F(WeaponTest, AFrameAsLongAsTheIntervalFiresAgain)
{
    Frame(16);
    _weapon.Fire(CVector3(0, 100, 0), CVector3(10, 100, 0));
    // Fire adds the frame before it compares, and reaching the interval is enough: 0 + 100
    // launches the second ball, into slot 1.
    Frame(100);
    _weapon.Fire(CVector3(0, 100, 0), CVector3(10, 100, 0));
    EXPECT_EQ(LiveShots(_weapon), 2);
    EXPECT_EQ(_weapon._projectiles[1]._life, 1.0f);
}

TEST_F(WeaponTest, AFullPoolLosesTheShotAndSpendsTheCooldown)
{
    for (int i = 0; i < _weapon._poolSize; i++)
        _weapon._projectiles[i]._life = 0.5f;
    Frame(16);
    // Well past the interval, so the shot is due and only the lack of a free slot can stop it. The
    // cooldown still drops to 0, and no flying ball is overwritten.
    _weapon._cooldown = 250.0f;
    _weapon.Fire(CVector3(0, 100, 0), CVector3(10, 100, 0));
    EXPECT_EQ(_weapon._cooldown, 0.0f);
    for (int i = 0; i < _weapon._poolSize; i++)
        EXPECT_EQ(_weapon._projectiles[i]._life, 0.5f);

    // The first free slot in pool order is reused.
    _weapon._projectiles[3]._life = 0.005f;
    Frame(100);
    _weapon.Fire(CVector3(0, 100, 0), CVector3(10, 100, 0));
    EXPECT_EQ(_weapon._projectiles[3]._life, 1.0f);
}

TEST_F(WeaponTest, StartAndAimTogetherLaunchNothing)
{
    Frame(16);
    float cooldown = _weapon._cooldown;
    // Equal points give no direction to fly in. The call ends before the clock is touched: even
    // the 16 ms of this frame are not added to the cooldown.
    _weapon.Fire(CVector3(5, 100, 5), CVector3(5, 100, 5));
    EXPECT_EQ(LiveShots(_weapon), 0);
    EXPECT_EQ(_weapon._cooldown, cooldown);
    EXPECT_EQ(_weapon._direction.Length(), 0.0f);
}

TEST_F(WeaponTest, ShotVolumeFallsWithDistanceFromTheCamera)
{
    _arena._camera._position = CVector3(0, 100, 0);
    // Volume is 1 - distance / 1000, so 500 units give 0.5. From 1000 on the sound is left alone
    // and the marker -1 remains.
    struct Case { float distance; float volume; } cases[] = {
        {0.0f, 1.0f}, {500.0f, 0.5f}, {900.0f, 0.1f}, {1000.0f, -1.0f}, {1500.0f, -1.0f},
    };
    for (const Case& c : cases) {
        // Empties the pool, so that the count below is 1 on each pass; the full cooldown then
        // makes the shot due at once.
        _weapon.Reset();
        _weapon._cooldown = _weapon._interval;
        _weapon._fireSound->_volume = -1.0f;  // untouched unless the shot is heard
        Frame(16);
        _weapon.Fire(CVector3(c.distance, 100, 0), CVector3(c.distance + 10, 100, 0));
        EXPECT_EQ(LiveShots(_weapon), 1) << c.distance;
        EXPECT_NEAR(_weapon._fireSound->_volume, c.volume, 1e-5f) << c.distance;
    }
}

TEST_F(WeaponTest, WithoutACameraTheShotLeavesSilently)
{
    _weapon._camera = nullptr;
    _weapon._fireSound->_volume = -1.0f;
    // The message goes to stdout, so capture must start before Fire.
    testing::internal::CaptureStdout();
    Frame(16);
    _weapon.Fire(CVector3(0, 100, 0), CVector3(10, 100, 0));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "no camera!!!!!\n");
    EXPECT_EQ(LiveShots(_weapon), 1);
    EXPECT_EQ(_weapon._fireSound->_volume, -1.0f);

    // It still flies; there is just no one to flash at.
    _weapon.Step();
    // A launch speed of 10 covers 0.2 units per millisecond, so one 16 ms step moves the ball 3.2.
    EXPECT_NEAR(_weapon._projectiles[0]._position.x, 3.2f, 1e-4f);
}

TEST_F(WeaponTest, FlightLastsAbout4950Milliseconds)
{
    Frame(16);
    _weapon.Fire(CVector3(0, 100, 0), CVector3(0, 100, 10));
    Frame(10);
    // These are 494 steps of 2 units, hence 988. A life falling evenly from 1 to 0.01 in 4950 ms
    // loses 0.0002 per ms, which leaves 0.012 here.
    for (int t = 10; t <= 4940; t += 10)
        _weapon.Step();
    ASSERT_EQ(LiveShots(_weapon), 1);
    // 0.2 units per millisecond along the aim.
    EXPECT_NEAR(_weapon._projectiles[0]._position.z, 988.0f, 0.1f);
    EXPECT_NEAR(_weapon._projectiles[0]._position.y, 100.0f, 1e-4f);
    // One step lands about on the limit, where float rounding decides; the second takes the life
    // clearly below it.
    _weapon.Step();
    _weapon.Step();
    EXPECT_EQ(LiveShots(_weapon), 0);
    // A spent slot stays where it died.
    float z = _weapon._projectiles[0]._position.z;
    _weapon.Step();
    EXPECT_EQ(_weapon._projectiles[0]._position.z, z);
}

TEST_F(WeaponTest, BelowTheGroundTheBallBounces)
{
    // The ground answers 30 here: a ball whose y + 20 is below that has hit it.
    Weapon::Projectile& p = _weapon._projectiles[2];
    p._position = CVector3(100, 9, 100);
    p._velocity = CVector3(4, -2, 6);
    p._life = 0.8f;
    // With no time passing, the ball neither moves nor ages, so the changes below come from the
    // bounce alone: 9 + 20 = 29 lies under 30, the ball is sent up at 10, its sideways speed
    // halves and its life drops to a quarter.
    Frame(0);
    _weapon.StepProjectile(2);
    EXPECT_EQ(p._velocity.y, 10.0f);
    EXPECT_EQ(p._velocity.x, 2.0f);
    EXPECT_EQ(p._velocity.z, 3.0f);
    EXPECT_FLOAT_EQ(p._life, 0.2f);
    EXPECT_EQ(p._position.y, 9.0f);

    // Exactly 20 under the surface is not yet a hit.
    Weapon::Projectile& q = _weapon._projectiles[3];
    q._position = CVector3(100, 10, 100);
    q._velocity = CVector3(4, -2, 6);
    q._life = 0.8f;
    _weapon.StepProjectile(3);
    EXPECT_EQ(q._velocity.y, -2.0f);
    EXPECT_EQ(q._life, 0.8f);
}

TEST_F(WeaponTest, AStepNamesTheBallsThatFlashInPoolOrder)
{
    // Slot 0 flies far from the camera, 1 passes within 15 of it, 2 is under the ground
    // (which answers 30 here), 3 is spent, 4 is close to the camera again.
    const struct {
        CVector3 position;
        float life;
    } balls[5] = {
        {CVector3(100, 200, 100), 0.8f}, {CVector3(0, 110, 0), 0.8f}, {CVector3(100, 9, 100), 0.8f},
        {CVector3(0, 100, 0), 0.0f},     {CVector3(5, 95, 5), 0.8f},
    };
    // Slots 1 and 4 lie 10 and about 8.7 units from the camera. Slot 3 sits right on it, so only
    // its spent life keeps it out of the list.
    for (int i = 0; i < 5; i++) {
        _weapon._projectiles[i]._position = balls[i].position;
        _weapon._projectiles[i]._velocity = CVector3(0, 0, 0);
        _weapon._projectiles[i]._life = balls[i].life;
    }
    Frame(0);
    ASSERT_EQ(3, _weapon.Step());
    EXPECT_EQ(1, _weapon._flashes[0]);
    EXPECT_EQ(2, _weapon._flashes[1]);
    EXPECT_EQ(4, _weapon._flashes[2]);

    // The next step forgets them: no ball is left to flash.
    for (int i = 0; i < 5; i++)
        _weapon._projectiles[i]._life = 0.0f;
    EXPECT_EQ(0, _weapon.Step());
    EXPECT_EQ(0, _weapon._numFlashes);
}

TEST_F(WeaponTest, ABallLeftAtExactlyTheLimitIsSpent)
{
    // A bounce quarters the life: 0.04 becomes exactly the 0.01 limit.
    Weapon::Projectile& p = _weapon._projectiles[0];
    p._position = CVector3(100, 0, 100);
    p._velocity = CVector3(0, -1, 0);
    p._life = 0.04f;
    Frame(0);
    _weapon.StepProjectile(0);
    // Exact equality works because dividing a float by 4 changes only its exponent, so 0.04f / 4
    // is 0.01f to the last bit.
    ASSERT_EQ(p._life, 0.01f);
    EXPECT_EQ(LiveShots(_weapon), 0);

    // Not frozen in the pool: the next shot takes the slot.
    Frame(16);
    _weapon.Fire(CVector3(0, 100, 0), CVector3(0, 100, 10));
    EXPECT_EQ(p._life, 1.0f);
}

TEST_F(WeaponTest, AShotDamagesEveryTargetItTouchesButNeverItsOwner)
{
    Body* enemyBody = _arena.NewBody(200, 200);
    Body* ownerBody = _arena.NewBody(200, 200);
    EnemyAI enemy(enemyBody, &_arena._camera, 10, 10000, 10000, 15000);
    EnemyAI owner(ownerBody, &_arena._camera, 10, 10000, 10000, 15000);
    Player player;
    player._life = 30;
    player._position = CVector3(200, _arena.Ground() + 10, 200);

    // The owner stands where the enemy does, and first in the list, so only the owner check can
    // spare it.
    CollisionChecker* targets[] = {&owner, &enemy, &player};
    _weapon._targets = targets;
    _weapon._numTargets = 3;
    _weapon._owner = &owner;

    Frame(16);
    _weapon.Fire(CVector3(200, _arena.Ground() + 5, 180), CVector3(200, _arena.Ground() + 5, 300));
    // Twenty steps carry the ball up to 64 units from z 180, past the targets at 200, and cost it
    // too little life to die of age.
    for (int i = 0; i < 20 && LiveShots(_weapon) > 0; i++)
        _weapon.Step();

    EXPECT_EQ(LiveShots(_weapon), 0);
    // Exactly 0 means that a hit ended the ball. Enemy and player each lose one life, so the first
    // hit did not keep the other from being counted.
    EXPECT_EQ(_weapon._projectiles[0]._life, 0.0f);
    EXPECT_EQ(enemy._life, 9);
    EXPECT_EQ(enemy._state, EnemyAI::kPain);
    EXPECT_EQ(player._life, 29);
    EXPECT_EQ(owner._life, 10);
    EXPECT_EQ(owner._state, EnemyAI::kIdle);

    delete enemyBody;
    delete ownerBody;
}

TEST_F(WeaponTest, AHitTellsThePlayerWhereTheShotCameFrom)
{
    Player player;
    player._life = 30;
    player._position = CVector3(0, _arena.Ground() + 50, 0);
    CollisionChecker* targets[] = {&player};
    _weapon._targets = targets;
    _weapon._numTargets = 1;

    // Fired from the player's left (-x), slightly downwards.
    CVector3 from(-300, _arena.Ground() + 60, 0);
    Frame(16);
    _weapon.Fire(from, player._position);
    // At 3.2 units a step the 300 units take under 100 steps; the bound only stops a ball that
    // misses.
    for (int i = 0; i < 200 && LiveShots(_weapon) > 0; i++)
        _weapon.Step();

    ASSERT_EQ(player._hits, 1);
    EXPECT_EQ(player._life, 29);
    // A point back along the flight: on the line through the shooter, beyond the player's sphere.
    CVector3 back = player._lastHitFrom - player._position;
    EXPECT_LT(back.x, -300.0f);
    CVector3 line = player._lastHitFrom - from;
    // Height above the shooter minus what the line's slope predicts. The slope is 10 / -300, so a
    // point 30 further back should lie 1 higher.
    float offLine = line.y - line.x * (from.y - player._position.y) / (from.x - player._position.x);
    EXPECT_NEAR(offLine, 0.0f, 0.05f);
    EXPECT_NEAR(player._lastHitFrom.z, 0.0f, 1e-3f);
}

TEST_F(WeaponTest, InitAgainRebuildsAnEmptyPool)
{
    Frame(16);
    _weapon.Fire(CVector3(0, 100, 0), CVector3(0, 100, 10));
    _weapon.Init(&_arena._time, 500.0f, 10, 10, &_arena._camera, _arena._terrain);
    EXPECT_EQ(_weapon._poolSize, 10);
    EXPECT_EQ(LiveShots(_weapon), 0);
    EXPECT_EQ(_weapon._cooldown, 500.0f);
    // The new 500 ms interval has not passed, yet this shot leaves: Init fills the cooldown again.
    _weapon.Fire(CVector3(0, 100, 0), CVector3(0, 100, 10));
    EXPECT_EQ(LiveShots(_weapon), 1);
}
