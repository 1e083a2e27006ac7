/*
 * Covers the life of a PowerUpItem: it is placed over the terrain, tested against a point, and
 * moved when collected. The fixture supplies the clock and a flat ground height, so the expected
 * heights are fixed numbers.
 */
#include <gtest/gtest.h>

#include "level/PowerUpItem.h"
#include "media/Texture.h"
#include "support/CombatArena.h"

namespace {

class PowerUpItemTest : public ::testing::Test {
protected:
    CombatArena _arena{20};  // the ground answers 50
    Texture _texture;

    // A fatal failure in SetUp makes gtest skip the test body.
    void SetUp() override { ASSERT_TRUE(_arena.Ready()); }
};

} // namespace

TEST_F(PowerUpItemTest, ItFloatsFifteenUnitsOverTheGround)
{
    PowerUpItem item(&_texture, &_arena._time, _arena._terrain, CVector3(120, 99, -340), 3, 10);
    EXPECT_EQ(item._position.x, 120.0f);
    // The height passed in, 99, is replaced by the ground plus 15: 50 + 15 = 65.
    EXPECT_EQ(item._position.y, 65.0f);
    EXPECT_EQ(item._position.z, -340.0f);
    EXPECT_EQ(item._kind, 3);
    EXPECT_EQ(item._size, 10.0f);
}

TEST_F(PowerUpItemTest, TwelveUnitsAwayCollectsTwelveAndAHalfDoesNot)
{
    const CVector3 offsets[] = {CVector3(12.5f, 0, 0), CVector3(0, -12.5f, 0), CVector3(0, 0, 12.5f)};
    for (const CVector3& o : offsets) {
        // A successful Collide moves the item, so each offset gets a fresh one.
        PowerUpItem item(&_texture, &_arena._time, _arena._terrain, CVector3(400, 0, 400), 2, 10);
        CVector3 at = item._position;
        EXPECT_FALSE(item.Collide(at + o));
        EXPECT_EQ(item._position.x, at.x);
        EXPECT_EQ(item._position.y, at.y);
        EXPECT_EQ(item._position.z, at.z);
        // Scaling by 12 / 12.5 shortens the same offset to 12 units.
        EXPECT_TRUE(item.Collide(at + o * (12.0f / 12.5f)));
    }
}

TEST_F(PowerUpItemTest, ACollectedItemMovesNearTheCentreAndKeepsItsKind)
{
    // Repeated because each new place may differ; all must fall within the bounds.
    for (int i = 0; i < 20; i++) {
        PowerUpItem item(&_texture, &_arena._time, _arena._terrain, CVector3(900, 0, -900), 5, 10);
        ASSERT_TRUE(item.Collide(item._position));
        EXPECT_LE(std::fabs(item._position.x), 200.0f);
        EXPECT_LE(std::fabs(item._position.z), 200.0f);
        // A collected item comes back 20 over the ground, not the 15 it was built with.
        EXPECT_EQ(item._position.y, 70.0f);
        EXPECT_EQ(item._kind, 5);
    }
}
