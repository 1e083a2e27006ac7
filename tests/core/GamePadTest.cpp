/*
 * Checks how raw gamepad readings turn into amounts, single presses and stick steps. FakeRead
 * hands the global gPad to GamePad::Update, so a test changes gPad, calls Update and then asks for
 * the result. Presses and steps come from comparing a reading with the one before, so each extra
 * Update changes the answers. GamePad keeps its state in statics, which the fixture clears with
 * Forget before and after each test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/GamePad.h"

namespace {

GamePad::State gPad;
// Keeps the mayRescan of the latest reading, to show that Update passes its argument on to the
// reader.
bool gRescanAllowed = false;

void FakeRead(GamePad::State* state, bool mayRescan)
{
    *state = gPad;
    gRescanAllowed = mayRescan;
}

// Starts each test with a connected pad at rest, and takes the fake reader out again afterwards.
class GamePadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(&gPad, 0, sizeof(gPad));
        gPad.connected = true;
        GamePad::Forget();
        GamePad::_read = FakeRead;
    }
    void TearDown() override
    {
        GamePad::_read = nullptr;
        GamePad::Forget();
    }
};

// Readings up to and including the dead zone give 0, and the rest is stretched to reach 1 at the
// end: (20383 - 8000) / (32767 - 8000) is 0.49998, hence the tolerance. A dead zone of 32767
// leaves no range to divide by and must still give 0.
TEST(GamePadDeadZone, RestingSticksGiveNothingAndTheRestRisesToOne)
{
    struct Case {
        int raw, deadZone;
        float expected;
    } cases[] = {
        {0, 8000, 0.0f},         {7999, 8000, 0.0f},       {8000, 8000, 0.0f},
        {-8000, 8000, 0.0f},     {32767, 8000, 1.0f},      {-32768, 8000, -1.0f},
        {20383, 8000, 0.5f},     {-20384, 8000, -0.5f},    {16000, 16000, 0.0f},
        {32767, 16000, 1.0f},    {24384, 16000, 0.5f},     {100, 0, 100.0f / 32767.0f},
        {32767, 32767, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, GamePad::DeadZone(c.raw, c.deadZone), 1e-4f) << c.raw << " in " << c.deadZone;
}

// Two limits are at work: a new step needs 20000, but a stick already out stays out until it is
// back at 8000. So 12000 remains 1 after 1, yet gives 0 after -1. With a single limit, a stick
// trembling around it would step again and again.
TEST(GamePadStickStep, NeedsMostOfTheWayOutAndEndsNearTheMiddle)
{
    struct Case {
        int raw, previous, expected;
    } cases[] = {
        {0, 0, 0},        {19999, 0, 0},  {20000, 0, 1},    {-20000, 0, -1},  {32767, -1, 1},
        {12000, 1, 1},    {8001, 1, 1},   {8000, 1, 0},     {-12000, -1, -1}, {-8000, -1, 0},
        {12000, -1, 0},   {-12000, 1, 0}, {-32768, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, GamePad::StickStep(c.raw, c.previous)) << c.raw << " after " << c.previous;
}

TEST_F(GamePadTest, APressCountsOnceAndOnlyFromUpToDown)
{
    // This reading with all buttons up gives the next one something to differ from.
    GamePad::Update(false);
    EXPECT_FALSE(GamePad::Pressed(GamePad::kStart));
    gPad.buttons[GamePad::kStart] = 1;
    GamePad::Update(false);
    EXPECT_TRUE(GamePad::Pressed(GamePad::kStart));
    EXPECT_TRUE(GamePad::Held(GamePad::kStart));
    GamePad::Update(false);
    EXPECT_FALSE(GamePad::Pressed(GamePad::kStart));
    EXPECT_TRUE(GamePad::Held(GamePad::kStart));
    gPad.buttons[GamePad::kStart] = 0;
    GamePad::Update(true);
    EXPECT_FALSE(GamePad::Held(GamePad::kStart));
    EXPECT_TRUE(gRescanAllowed);
    // One below the first button and one past the last: both answer false.
    EXPECT_FALSE(GamePad::Pressed((GamePad::Button)-1));
    EXPECT_FALSE(GamePad::Pressed(GamePad::kButtonCount));
}

TEST_F(GamePadTest, APadPulledOutLetsGoOfEverything)
{
    gPad.buttons[GamePad::kA] = 1;
    gPad.axes[GamePad::kLeftY] = -32767;
    gPad.axes[GamePad::kRightTrigger] = 32767;
    GamePad::Update(false);
    EXPECT_TRUE(GamePad::Held(GamePad::kA));
    EXPECT_FLOAT_EQ(-1.0f, GamePad::Amount(GamePad::kLeftY));
    // Whatever the last reading left behind, a pad no longer there holds nothing.
    gPad.connected = false;
    GamePad::Update(false);
    EXPECT_FALSE(GamePad::Held(GamePad::kA));
    EXPECT_FLOAT_EQ(0.0f, GamePad::Amount(GamePad::kLeftY));
    EXPECT_FLOAT_EQ(0.0f, GamePad::Amount(GamePad::kRightTrigger));
    // Without a reader there is no pad, although gPad says connected and still has A down.
    GamePad::_read = nullptr;
    gPad.connected = true;
    GamePad::Update(false);
    EXPECT_FALSE(GamePad::Held(GamePad::kA));
}

// A push counts when the stick goes out and again only after it has come back. 12000 is still out,
// so the 30000 after it is no new push; the 0 ends it, and the next 30000 steps again. Going
// straight from 30000 to -30000 is a step the other way.
TEST_F(GamePadTest, TheLeftStickStepsOncePerPush)
{
    struct Step {
        int raw;
        bool down, up;  // Stepped(kLeftY, 1), Stepped(kLeftY, -1) after this reading
    } steps[] = {
        {0, false, false},      {32767, true, false}, {32767, false, false}, {12000, false, false},
        {30000, false, false},  {0, false, false},    {30000, true, false},  {-30000, false, true},
        {-9000, false, false},  {-30000, false, false}, {0, false, false},
    };
    int n = 0;
    for (const Step& s : steps) {
        gPad.axes[GamePad::kLeftY] = (Sint16)s.raw;
        GamePad::Update(false);
        EXPECT_EQ(s.down, GamePad::Stepped(GamePad::kLeftY, 1)) << "step " << n;
        EXPECT_EQ(s.up, GamePad::Stepped(GamePad::kLeftY, -1)) << "step " << n;
        ++n;
    }
    EXPECT_FALSE(GamePad::Stepped(GamePad::kRightY, 1));
}

TEST_F(GamePadTest, TriggersHaveTheirOwnDeadZone)
{
    gPad.axes[GamePad::kRightTrigger] = 12000;  // past a stick's dead zone, not a trigger's
    gPad.axes[GamePad::kLeftX] = 12000;
    GamePad::Update(false);
    EXPECT_FLOAT_EQ(0.0f, GamePad::Amount(GamePad::kRightTrigger));
    EXPECT_GT(GamePad::Amount(GamePad::kLeftX), 0.0f);
    // kAxisCount lies past the last axis and reads as 0.
    EXPECT_FLOAT_EQ(0.0f, GamePad::Amount(GamePad::kAxisCount));
}

} // namespace
