/*
 * Checks the opacity of the play hints over time, and the state that ShowForFirstLevel leaves
 * behind.
 */
#include <gtest/gtest.h>

#include "level/PlayHints.h"

TEST(PlayHints, OnWhileLandingThenFadingOut)
{
    // Times are in milliseconds. With kNewPlayer the hints are still full at 17000 and gone at
    // 20000, so 18500, halfway between, gives 0.5. With kLandedFade the fade is already half done
    // at 500.
    struct Case {
        const char* what;
        bool landing;
        float since, after, opacity;
    } cases[] = {
        {"landing", true, 0, PlayHints::kLandedFade, 1},
        {"landing, long after", true, 99999, PlayHints::kLandedFade, 1},
        {"just landed", false, 0, PlayHints::kLandedFade, 1},
        {"half a second after", false, 500, PlayHints::kLandedFade, 0.5f},
        {"a second after", false, 1000, PlayHints::kLandedFade, 0},
        {"new player, 10 s", false, 10000, PlayHints::kNewPlayer, 1},
        {"new player, 17 s", false, 17000, PlayHints::kNewPlayer, 1},
        {"new player, 18.5 s", false, 18500, PlayHints::kNewPlayer, 0.5f},
        {"new player, 20 s", false, 20000, PlayHints::kNewPlayer, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PlayHints::Opacity(c.landing, c.since, c.after), c.opacity, 1e-4f) << c.what;
}

TEST(PlayHints, TheFirstLevelOfANewPlayersGameKeepsThemLonger)
{
    PlayHints hints;
    EXPECT_EQ(hints._enabled, 0);
    hints.ShowForFirstLevel(false);
    EXPECT_EQ(hints._enabled, 1);
    EXPECT_FLOAT_EQ(hints._afterLanding, PlayHints::kLandedFade);
    // A nonzero time makes the reset visible: the second call must set the clock back to 0 as well
    // as pick the longer period.
    hints._sinceLanding = 400;
    hints.ShowForFirstLevel(true);
    EXPECT_FLOAT_EQ(hints._afterLanding, PlayHints::kNewPlayer);
    EXPECT_FLOAT_EQ(hints._sinceLanding, 0);
}
