/*
 * Writes the state of a game or of a single level as lines of text and hashes that same text. Text
 * puts options, score and menu before the level, while TextOfLevel serves a level without a Game
 * around it. Both go through AddScore and AddLevel, and AddLevel calls AddShots for the enemies
 * and the player. The helpers append to the caller's string, so the order of calls is the order of
 * lines, and a changed format changes the hashes as well.
 */
#include "shell/StateDigest.h"

#include <cstdarg>
#include <cstdio>

#include "core/Fnv.h"
#include "core/Game.h"
#include "core/GameRandom.h"
#include "level/EnemyAI.h"
#include "level/GameLevel.h"
#include "level/PowerUpItem.h"
#include "level/Shield.h"
#include "level/Weapon.h"
#include "models/Body.h"
#include "world/Camera.h"

// Lets the compiler check the values against the format: the format is the second parameter, and
// the values start at the third.
static void Add(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));

static void Add(std::string& text, const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    // Cuts at 511 characters and still terminates, so what one call adds has to fit into the
    // buffer.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    text += line;
}

// %.9g gives every float back exactly.
#define F3(v) (double)(v).x, (double)(v).y, (double)(v).z

void StateDigest::AddShots(std::string& text, const char* owner, const Weapon* weapon)
{
    // An owner without a weapon, or a weapon without its pool, adds nothing, not even the cooldown
    // line.
    if (!weapon || !weapon->_projectiles)
        return;
    Add(text, "weapon %s cooldown %.9g interval %.9g\n", owner, (double)weapon->_cooldown, (double)weapon->_interval);
    for (int i = 0; i < weapon->_poolSize; ++i) {
        const Weapon::Projectile& shot = weapon->_projectiles[i];
        // Slots with a life of 0.01 or less are left out. The slot number is printed, so equal
        // shots in different slots give different text.
        if (shot._life > 0.01f)
            Add(text, "shot %s %i at %.9g %.9g %.9g moving %.9g %.9g %.9g life %.9g\n", owner, i, F3(shot._position),
                F3(shot._velocity), (double)shot._life);
    }
}

void StateDigest::AddLevel(std::string& text, const GameLevel* level)
{
    Add(text, "level %s\n", level->_levelFile);
    // A null camera leaves its line out, as do a null clock, shield or power-up below.
    if (level->_camera)
        Add(text, "camera %.9g %.9g %.9g view %.9g %.9g %.9g\n", F3(level->_camera->_position),
            F3(level->_camera->_view));
    Add(text, "life %i at %.9g %.9g %.9g\n", level->_player._life, F3(level->_player._position));
    Add(text, "objectives %i of %i\n", level->_objectivesCollected, level->_objectivesTotal);
    Add(text, "flags quit %i completed %i gameover %i levelcomplete %i running %i control %i flying %i landing %i "
              "intro %i\n",
        level->_quit, level->_completed, level->_gameOver, level->_levelComplete, level->_running,
        level->_playerControl, level->_flying, level->_landing, level->_introRunning);
    if (level->_time)
        Add(text, "time %.9g scale %.9g\n", (double)level->_time->_currentTime, (double)level->_time->_timeScale);
    Add(text, "fade %.9g flash %.9g bump %.9g fog %i %.9g\n", (double)level->_endFadeTime, (double)level->_flashTime,
        (double)level->_bumpTimer, level->_showFog, (double)level->_fogDensity);
    for (int i = 0; i < level->_numEnemies; ++i) {
        const EnemyAI* enemy = level->_enemies[i];
        // An empty slot is skipped but keeps its number: enemy 5 is still called 5 when slot 4 is
        // empty.
        if (!enemy)
            continue;
        const Body* body = enemy->_body;
        // No newline yet, since the body's values may continue this line.
        Add(text, "enemy %i state %i %i life %i timer %.9g waypoint %.9g %.9g", i, enemy->_state, enemy->_subState,
            enemy->_life, (double)enemy->_timer, (double)enemy->_wayPoint.x, (double)enemy->_wayPoint.y);
        if (body)
            Add(text, " at %.9g %.9g %.9g heading %.9g loop %i frame %i", (double)body->_position.x,
                (double)body->_height, (double)body->_position.y, (double)body->_heading, body->_loop, body->_frame);
        text += "\n";
        char owner[32];
        // Names the shots' owner "enemy3" for slot 3, which ties them to the enemy's line.
        std::snprintf(owner, sizeof owner, "enemy%i", i);
        AddShots(text, owner, enemy->_weapon);
    }
    for (int i = 0; i < GameLevel::kNumGenerators; ++i) {
        const Shield* shield = level->_shieldGenerators[i];
        if (shield)
            Add(text, "shield %i energy %.9g hit %i at %.9g %.9g %.9g\n", i, (double)shield->_energy, shield->_wasHit,
                F3(shield->_position));
    }
    if (level->_mainShield)
        Add(text, "central shield energy %.9g hit %i\n", (double)level->_mainShield->_energy,
            level->_mainShield->_wasHit);
    for (int i = 0; i < GameLevel::kNumPowerUps; ++i) {
        const PowerUpItem* item = level->_powerUps[i];
        if (item)
            Add(text, "powerup %i kind %i at %.9g %.9g %.9g\n", i, item->_kind, F3(item->_position));
    }
    AddShots(text, "player", level->_weapon);
}

void StateDigest::AddScore(std::string& text, const GameOptions& o)
{
    // Kills, destroyed shields and draws are counted for the whole process and not per game, so
    // two runs in one process match only if these counters stand the same.
    Add(text, "score %i top %i kills %i shields %i draws %lu\n", o.currentScore, o.topScore, EnemyAI::_numKills,
        Shield::_numDestroyed, GameRandom::Draws());
}

std::string StateDigest::Text(const Game* game)
{
    std::string text;
    if (!game)
        return "no game\n";
    const GameOptions& o = game->_options;
    Add(text, "options resolution %i display %i sky %i detail %i fog %i fps %i music %i soundfx %i invert %i "
              "difficulty %i\n",
        o.resolution, o.display, o.sky, o.terrainDetail, o.fog, o.fpsDisplay, o.music, o.soundFX, o.invertAxis,
        o.difficulty);
    AddScore(text, o);
    Add(text, "menu screen %i action %i %i\n", game->_menu._currentScreen, game->_menu._actionID,
        game->_menu._actionValue);
    if (game->_level)
        AddLevel(text, game->_level);
    else
        text += "level none\n";
    return text;
}

uint64_t StateDigest::Hash(const Game* game)
{
    // The hash covers exactly this text, so when two hashes differ, comparing the texts shows
    // where.
    std::string text = Text(game);
    return Fnv::Add(Fnv::kStart, text.data(), text.size());
}

std::string StateDigest::TextOfLevel(const GameLevel* level)
{
    std::string text;
    if (!level)
        return "level none\n";
    // Without options the whole score line is missing, the count of draws included.
    if (level->_options)
        AddScore(text, *level->_options);
    AddLevel(text, level);
    return text;
}

// Not comparable with Hash, whose text also holds the options and menu lines.
uint64_t StateDigest::HashOfLevel(const GameLevel* level)
{
    std::string text = TextOfLevel(level);
    return Fnv::Add(Fnv::kStart, text.data(), text.size());
}

