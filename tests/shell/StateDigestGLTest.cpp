// The state digest of a level: every part of play it stands for changes it, and taking it
// changes nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "core/GameRandom.h"
#include "core/Screen.h"
#include "level/EnemyAI.h"
#include "level/GameLevel.h"
#include "level/Shield.h"
#include "level/Weapon.h"
#include "models/Body.h"
#include "shell/StateDigest.h"
#include "support/CombatStage.h"
#include "support/GLWindow.h"
#include "support/LevelFixture.h"
#include "support/ManualClock.h"
#include "world/Camera.h"

// Applies one small change after another to a single loaded level and demands a new digest after
// each. Nothing is undone: every round takes its own digest first, so it only measures its own
// change.
TEST(StateDigest, EveryPartOfPlayChangesTheLevelsDigestAndTakingItChangesNothing)
{
    // Comes first, since it makes the data files and enters the folder that the level is then
    // loaded from.
    CombatStage stage;
    ASSERT_TRUE(stage._ready);
    GLWindow::ResetState();
    ManualClock ticks;
    Screen screen;
    GLWindow::Fit(screen);
    GameLevel::GameOptions options;
    // All bytes zero, so the score starts from a known 0.
    std::memset(&options, 0, sizeof(options));
    // These two counters are static and outlive a level; other tests may have left them at any
    // value.
    EnemyAI::_numKills = 0;
    Shield::_numDestroyed = 0;
    // One enemy is enough, but it must be there: the enemy rows below reach for _enemies[0].
    LevelFixture::Enemy enemy = {1, 1, 600.0f, 0.0f};
    std::string file = LevelFixture::WriteLevel("digest", 1, 1, &enemy, 1, 0);
    GameLevel level;
    ASSERT_TRUE(level.Load(file.c_str(), &screen, &options));

    // A lambda that captures nothing converts to this plain function pointer, so a new row needs
    // only a name and a body.
    typedef void (*Change)(GameLevel& l);
    // Rows whose lambda leaves its parameter unnamed change state outside the level object: kills,
    // shields down and random draws. "player's shot" gives projectile 0 a life of 1, and "shot's
    // flight" then moves that same projectile while it is alive, so keep the two in this order.
    const struct {
        const char* what;
        Change change;
    } changes[] = {
        {"eye", [](GameLevel& l) { l._camera->_position.x += 1.0f; }},
        {"view", [](GameLevel& l) { l._camera->_view.y += 1.0f; }},
        {"life", [](GameLevel& l) { l._player._life -= 1; }},
        {"objectives", [](GameLevel& l) { ++l._objectivesCollected; }},
        {"time scale", [](GameLevel& l) { l._time->SetTimeScale(2.0f); }},
        {"game over", [](GameLevel& l) { l._gameOver = 1; }},
        {"level complete", [](GameLevel& l) { l._levelComplete = 1; }},
        {"score", [](GameLevel& l) { l._options->currentScore += 150; }},
        {"kills", [](GameLevel&) { ++EnemyAI::_numKills; }},
        {"shields down", [](GameLevel&) { ++Shield::_numDestroyed; }},
        {"enemy state", [](GameLevel& l) { l._enemies[0]->_state += 1; }},
        {"enemy sub-state", [](GameLevel& l) { l._enemies[0]->_subState += 1; }},
        {"enemy timer", [](GameLevel& l) { l._enemies[0]->_timer += 1.0f; }},
        {"enemy life", [](GameLevel& l) { l._enemies[0]->_life -= 1; }},
        {"enemy way point", [](GameLevel& l) { l._enemies[0]->_wayPoint.x += 1.0f; }},
        {"enemy place", [](GameLevel& l) { l._enemies[0]->_body->_position.y += 1.0f; }},
        {"enemy height", [](GameLevel& l) { l._enemies[0]->_body->_height += 1.0f; }},
        {"enemy heading", [](GameLevel& l) { l._enemies[0]->_body->_heading += 1.0f; }},
        {"enemy frame", [](GameLevel& l) { l._enemies[0]->_body->_frame += 1; }},
        {"enemy weapon", [](GameLevel& l) { l._enemies[0]->_weapon->_cooldown += 1.0f; }},
        {"player's rate", [](GameLevel& l) { l._weapon->_interval *= 0.8f; }},
        {"player's shot", [](GameLevel& l) { l._weapon->_projectiles[0]._life = 1.0f; }},
        {"shot's flight", [](GameLevel& l) { l._weapon->_projectiles[0]._position.z += 1.0f; }},
        {"shield", [](GameLevel& l) { l._shieldGenerators[3]->_energy -= 1.0f; }},
        {"central shield", [](GameLevel& l) { l._mainShield->_energy -= 1.0f; }},
        {"the game's draws", [](GameLevel&) { GameRandom::Next(); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        uint64_t before = StateDigest::HashOfLevel(&level);
        // Hashing twice must give the same value and use up no random number. A digest that drew
        // one would change the play it is meant to observe, and the last row shows that a single
        // draw already alters the hash.
        unsigned long draws = GameRandom::Draws();
        EXPECT_EQ(before, StateDigest::HashOfLevel(&level));
        EXPECT_EQ(draws, GameRandom::Draws());
        c.change(level);
        EXPECT_NE(before, StateDigest::HashOfLevel(&level));
    }
    // Leaves the shared counters at zero for the tests that follow.
    EnemyAI::_numKills = 0;
    Shield::_numDestroyed = 0;
}
