/*
 * Follows a Shield from full energy to destruction and checks what it blocks, what it plays and
 * how its ray moves. Damage drains the energy, picks the hit or the down sound by what is left,
 * and raises the shared _numDestroyed once. Collide then falls back from the bubble to the
 * generator, if there is one. The camera sits at the origin, so a shield's own position gives its
 * distance for the volume.
 */
#include <gtest/gtest.h>

#include "level/Shield.h"
#include "media/SoundFX.h"
#include "models/JIGModel.h"
#include "support/CombatArena.h"

namespace {

class ShieldTest : public ::testing::Test {
protected:
    CombatArena _arena;
    SoundFX* _hit = nullptr;
    SoundFX* _down = nullptr;
    JIGModel* _generator = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(_arena.Ready());
        _hit = new SoundFX("data/soundfx/pain.wav");
        _down = new SoundFX("data/soundfx/shielddown.wav");
        _generator = new JIGModel(CombatStage::SquareModel(), 1.0f);
        _arena._camera._position = CVector3(0, 0, 0);
        // The counter is static and outlives each test, so it must start again from zero here.
        Shield::_numDestroyed = 0;
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp stops at its assertion; the pointers are then still null,
        // and deleting null does nothing.
        delete _generator;
        delete _down;
        delete _hit;
    }
    // Sounds are seen through the volume they were last played at.
    void Mark()
    {
        // -1 stands for not played since the last Mark, so call Mark before each Damage whose
        // sound is checked.
        _hit->_volume = -1.0f;
        _down->_volume = -1.0f;
    }
};

} // namespace

TEST_F(ShieldTest, FortyHitsBringAFortyEnergyShieldDownOnce)
{
    Shield shield(nullptr, _generator, CVector3(300, 0, 400), _hit, _down, &_arena._camera, 20, 40);
    for (int i = 1; i <= 39; i++) {
        Mark();
        shield.Damage(1);
        // The shield is at (300, 0, 400), and 300² + 400² = 500², which gives half volume.
        ASSERT_FLOAT_EQ(_hit->_volume, 0.5f) << i;  // 500 units from the camera
        ASSERT_EQ(_down->_volume, -1.0f) << i;
        ASSERT_EQ(shield._wasHit, 1);
    }
    EXPECT_EQ(shield._energy, 1.0f);
    EXPECT_EQ(Shield::_numDestroyed, 0);
    // 100 units up is 10000 squared, inside the 15200 of the bubble, which still blocks with 1
    // energy left.
    EXPECT_TRUE(shield.Collide(CVector3(300, 100, 400), CVector3()));

    Mark();
    shield.Damage(1);
    EXPECT_EQ(Shield::_numDestroyed, 1);
    EXPECT_FLOAT_EQ(_down->_volume, 0.5f);
    // The last hit plays the down sound in place of the hit sound, not on top of it.
    EXPECT_EQ(_hit->_volume, -1.0f);

    for (int i = 0; i < 5; i++) {
        Mark();
        // Cleared so that a hit on a destroyed shield would show if it set the flag again.
        shield._wasHit = 0;
        shield.Damage(1);
        EXPECT_EQ(_hit->_volume, -1.0f);
        EXPECT_EQ(_down->_volume, -1.0f);
        EXPECT_EQ(shield._wasHit, 0);
    }
    EXPECT_EQ(shield._energy, 0.0f);
    EXPECT_EQ(Shield::_numDestroyed, 1);
}

TEST_F(ShieldTest, WithoutAHitSoundNothingIsEverHeard)
{
    Shield shield(nullptr, _generator, CVector3(10, 0, 0), nullptr, _down, &_arena._camera, 20, 2);
    Mark();
    shield.Damage(1);
    shield.Damage(1);
    EXPECT_EQ(Shield::_numDestroyed, 1);
    // The shield is only 10 units away and has a down sound, yet a null hit sound silences that
    // one too.
    EXPECT_EQ(_down->_volume, -1.0f);
}

TEST_F(ShieldTest, AFarShieldTakesDamageSilently)
{
    // 600² + 800² = 1000², and at that distance neither sound is started, though energy and the
    // counter still change.
    Shield shield(nullptr, _generator, CVector3(600, 0, 800), _hit, _down, &_arena._camera, 20, 2);
    Mark();
    shield.Damage(1);
    EXPECT_EQ(shield._energy, 1.0f);
    shield.Damage(1);
    EXPECT_EQ(Shield::_numDestroyed, 1);
    EXPECT_EQ(_hit->_volume, -1.0f);
    EXPECT_EQ(_down->_volume, -1.0f);
}

TEST_F(ShieldTest, TheBubbleBlocksUntilDestroyedThenOnlyTheGenerator)
{
    const CVector3 centre(50, -20, 70);
    Shield withGenerator(nullptr, _generator, centre, _hit, _down, &_arena._camera, 20, 1);
    Shield bare(nullptr, nullptr, centre, _hit, _down, &_arena._camera, 20, 1);
    // The squared radius grows with the square of the size: 38 * 20 * 20 = 15200, and 38 * 40 * 40
    // = 60800 for the big shield below.
    EXPECT_EQ(withGenerator._hitRadius2, 15200.0f);

    // The last column puts the generator's own edge between 5929 and 6084 squared; the bubble's
    // edge is strict, so exactly 15200 is outside.
    struct Case { CVector3 offset; bool up; bool downWithGenerator; } cases[] = {
        {CVector3(0, 0, 0), true, true},
        {CVector3(120, 20, 19), true, false},    // 15161
        {CVector3(120, 20, 20), false, false},   // exactly 15200
        {CVector3(0, -77, 0), true, true},       // 5929
        {CVector3(78, 0, 0), true, false},       // 6084
    };
    for (const Case& c : cases) {
        CVector3 p = centre + c.offset;
        EXPECT_EQ(withGenerator.Collide(p, CVector3()), c.up) << c.offset.x << " " << c.offset.y;
        EXPECT_EQ(bare.Collide(p, CVector3()), c.up);
    }
    withGenerator.Damage(1);
    bare.Damage(1);
    for (const Case& c : cases) {
        CVector3 p = centre + c.offset;
        EXPECT_EQ(withGenerator.Collide(p, CVector3()), c.downWithGenerator) << c.offset.x;
        EXPECT_FALSE(bare.Collide(p, CVector3()));
    }

    Shield big(nullptr, nullptr, centre, _hit, _down, &_arena._camera, 40, 80);
    EXPECT_EQ(big._hitRadius2, 60800.0f);
}

TEST_F(ShieldTest, TheRayFlickersAlongTheLineFromTheCentre)
{
    Shield shield(nullptr, _generator, CVector3(1000, -45, -500), _hit, _down, &_arena._camera, 20, 40);
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(shield._rayPoints[i].Length(), 0.0f);
    CVector3 first[9];
    shield.Update();
    for (int i = 0; i < 9; i++) {
        // Point i belongs at (i + 1) tenths of the way from the world origin to the shield, so i =
        // 4 lies at (500, -22.5, -250), give or take 10 on each axis.
        CVector3 line = shield._position * ((float)(i + 1) * 0.1f);
        CVector3 d = shield._rayPoints[i] - line;
        EXPECT_LE(std::fabs(d.x), 10.0f);
        EXPECT_LE(std::fabs(d.y), 10.0f);
        EXPECT_LE(std::fabs(d.z), 10.0f);
        first[i] = shield._rayPoints[i];
    }
    shield.Update();
    int moved = 0;
    for (int i = 0; i < 9; i++)
        moved += (shield._rayPoints[i] - first[i]).Length() > 0.0f;
    // One moved point is enough, since the offsets are free to repeat for some of them.
    EXPECT_GT(moved, 0);
}
