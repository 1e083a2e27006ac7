/*
 * Pins down how hits reach a target, first on the CollisionChecker base and then on Player.
 * DamageFrom passes through to Damage in the base, while Player also records where the hit came
 * from and counts it. The sound test needs a working mixer, which CombatStage sets up, and reads
 * the result from the number of busy channels.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "level/CollisionChecker.h"
#include "level/Player.h"
#include "media/SoundFX.h"
#include "support/CombatStage.h"

TEST(CollisionChecker, BaseTouchesNothingAndTakesNoDamage)
{
    CollisionChecker base;
    const CVector3 points[] = {CVector3(0, 0, 0), CVector3(1e6f, -1e6f, 3), CVector3(-1, 2, -3)};
    for (const CVector3& p : points)
        EXPECT_FALSE(base.Collide(p, p));
    base.Damage(1000);
}

namespace {

// Counts what reaches Damage.
class Counted : public CollisionChecker {
public:
    int _damage = 0;
    int _calls = 0;
    void Damage(int amount) override
    {
        _damage += amount;
        ++_calls;
    }
};

}  // namespace

TEST(CollisionChecker, DamageFromIsDamageUnlessTheObjectCares)
{
    Counted target;
    target.DamageFrom(3, CVector3(1, 2, 3));
    target.DamageFrom(1, CVector3(-5, 0, 0));
    // Both calls arrive with their amounts intact, 3 + 1 = 4; the base has no use for the origin.
    EXPECT_EQ(target._calls, 2);
    EXPECT_EQ(target._damage, 4);
}

TEST(Player, DamageFromKeepsTheLastOriginAndCountsTheHits)
{
    Player player;
    player._life = 30;
    EXPECT_EQ(player._hits, 0);
    player.DamageFrom(1, CVector3(10, 0, 0));
    player.DamageFrom(7, CVector3(0, 5, -40));
    // The amounts 1 and 7 are ignored: 30 - 1 - 1 = 28.
    EXPECT_EQ(player._life, 28);  // one point a hit, as Damage
    EXPECT_EQ(player._hits, 2);
    EXPECT_FLOAT_EQ(player._lastHitFrom.x, 0.0f);
    EXPECT_FLOAT_EQ(player._lastHitFrom.y, 5.0f);
    EXPECT_FLOAT_EQ(player._lastHitFrom.z, -40.0f);
    // A hit without an origin leaves the last one as it was.
    player.Damage(1);
    EXPECT_EQ(player._life, 27);
    // _hits counts DamageFrom calls, so a plain Damage lowers life and leaves the count at 2.
    EXPECT_EQ(player._hits, 2);
}

TEST(Player, SphereIsStrictlyInsideSquaredRadius1400)
{
    Player player;
    player._position = CVector3(10, 20, 30);
    struct Case { CVector3 offset; bool inside; } cases[] = {
        {CVector3(0, 0, 0), true},
        {CVector3(30, 20, 10), false},    // exactly 1400
        {CVector3(-30, -20, -10), false},
        {CVector3(30, 20, 9), true},      // 1381
        {CVector3(0, 37, 0), true},       // 1369
        {CVector3(0, 0, -38), false},     // 1444
    };
    for (const Case& c : cases) {
        // Small whole numbers add exactly in float, so the 900 + 400 + 100 = 1400 case stays right
        // on the boundary.
        CVector3 p = player._position + c.offset;
        // The second point is put far away to show that it has no say in the result.
        EXPECT_EQ(player.Collide(p, CVector3(1e6f, 0, 0)), c.inside)
            << c.offset.x << " " << c.offset.y << " " << c.offset.z;
    }
}

TEST(Player, EveryHitCostsOnePointAndPlaysThePainSoundOnce)
{
    CombatStage stage;
    ASSERT_TRUE(stage._ready);
    SoundFX pain("data/soundfx/pain.wav");
    Player player;
    player._painSound = &pain;
    player._life = 2;

    player.Damage(5);
    EXPECT_EQ(player._life, 1);
    EXPECT_EQ(Mix_Playing(-1), 1);

    // The player never stops the game itself: life goes on falling below zero.
    player.Damage(1);
    player.Damage(1);
    EXPECT_EQ(player._life, -1);
    // Channel -1 asks for the number of channels playing. Reaching 3 relies on the first two
    // sounds still running when the third starts.
    EXPECT_EQ(Mix_Playing(-1), 3);
}
