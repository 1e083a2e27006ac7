// Building a level from its file: enemy counts, the target list, shield placement, bad files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/Screen.h"
#include "level/EnemyAI.h"
#include "level/PowerUpItem.h"
#include "level/Shield.h"
#include "level/Weapon.h"
#include "models/Body.h"
#include "support/CombatStage.h"
#include "support/GLWindow.h"
#include "support/LevelFixture.h"

namespace {

// Loads small level files written by LevelFixture and inspects the GameLevel that results, without
// playing a frame.
class LevelLoad : public ::testing::Test {
protected:
    CombatStage _stage;  // a working folder with the sounds a level needs
    Screen _screen;
    GameLevel::GameOptions _options;

    void SetUp() override
    {
        ASSERT_TRUE(_stage._ready);
        // With all options at 0, a test only sets the ones it is about.
        std::memset(&_options, 0, sizeof(_options));
        GLWindow::Fit(_screen);
    }
};

// Each entry is model, weapon, x and y. Models and weapons are numbered from 1, so a file with two
// of each satisfies all three.
const LevelFixture::Enemy kThreeEnemies[3] = {{1, 1, 300, 300}, {2, 1, -300, 300}, {1, 2, 300, -300}};

TEST_F(LevelLoad, ExtraEnemiesGrowWithDifficultyUpToTheCap)
{
    // The results fit 3 placed enemies plus extra * (difficulty + 1): 10 at difficulty 2 give 3 +
    // 30 = 33, and 5 at difficulty 0 give 8. 1000 would give 3003 and stops at 2000. The last case
    // would exceed a 32-bit int if multiplied before being limited.
    struct Case {
        int extra, difficulty, expected;
    } cases[] = {{10, 2, 33}, {1000, 2, 2000}, {0, 2, 3}, {0, 0, 3}, {5, 0, 8}, {1000000000, 2, 2000}};
    for (const Case& c : cases) {
        _options.difficulty = c.difficulty;
        std::string file = LevelFixture::WriteLevel("extra", 2, 2, kThreeEnemies, 3, c.extra);
        GameLevel level;
        ASSERT_TRUE(level.Load(file.c_str(), &_screen, &_options));
        EXPECT_EQ(c.expected, level._numEnemies) << c.extra << " extra at difficulty " << c.difficulty;
        // The 12 others are the player, ten shield generators and the central shield.
        EXPECT_EQ(c.expected + 12, level._numTargets);
    }
}

TEST_F(LevelLoad, TargetListHoldsEnemiesPlayerGeneratorsAndCentralShieldInOrder)
{
    std::string file = LevelFixture::WriteLevel("targets", 2, 2, kThreeEnemies, 3, 0);
    GameLevel level;
    ASSERT_TRUE(level.Load(file.c_str(), &_screen, &_options));
    // 3 enemies + 1 player + 10 generators + 1 central shield. This is an ASSERT because the
    // indices below depend on it.
    ASSERT_EQ(15, level._numTargets);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(level._enemies[i], level._targets[i]);
        // The weapons point at the level's own array and hold no copy, so the array has to live as
        // long as they do.
        EXPECT_EQ(level._targets, level._enemies[i]->_weapon->_targets);
        EXPECT_EQ(level._enemies[i], level._enemies[i]->_weapon->_owner);
    }
    EXPECT_EQ(&level._player, level._targets[3]);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(level._shieldGenerators[i], level._targets[4 + i]);
    EXPECT_EQ(level._mainShield, level._targets[14]);
    EXPECT_EQ(&level._player, level._weapon->_owner);
    EXPECT_EQ(15, level._weapon->_numTargets);
    // Placed enemies stand where the file says (x_pos is x, y_pos is z).
    EXPECT_FLOAT_EQ(-300.0f, level._bodies[1]->_position.x);
    // The second enemy has x and y of opposite sign, so swapped axes would show here.
    EXPECT_FLOAT_EQ(300.0f, level._bodies[1]->_position.y);
}

TEST_F(LevelLoad, GeneratorsKeepClearOfTheShipAndTheStartPoint)
{
    std::string file = LevelFixture::WriteLevel("shields", 1, 1, kThreeEnemies, 1, 0);
    // Places are drawn at random; five loads check 50 of them.
    for (int round = 0; round < 5; ++round) {
        GameLevel level;
        ASSERT_TRUE(level.Load(file.c_str(), &_screen, &_options));
        for (int i = 0; i < 10; ++i) {
            CVector3 p = level._shieldGenerators[i]->_position;
            // Compared as squares: the ship is at the origin, and 15000 means about 122 units away
            // from it.
            EXPECT_GE(p.x * p.x + p.z * p.z, 15000.0f);
            float dx = p.x - 250.0f, dz = p.z - 250.0f;
            // The player starts at (250, 250) and 10000 is 100 squared, so no generator is nearer
            // than 100 units.
            EXPECT_GE(dx * dx + dz * dz, 10000.0f);
            EXPECT_FLOAT_EQ(-20.0f - 45.0f, p.y);  // sunk into the flat ground
            EXPECT_FLOAT_EQ(40.0f, level._shieldGenerators[i]->_energy);
        }
        EXPECT_FLOAT_EQ(-100.0f, level._mainShield->_position.y);
        EXPECT_FLOAT_EQ(80.0f, level._mainShield->_energy);
        // The first two items are fixed at kind 5, the kind that counts as an objective when
        // collected; the remaining 18 are drawn from 1 to 5.
        EXPECT_EQ(5, level._powerUps[0]->_kind);
        EXPECT_EQ(5, level._powerUps[1]->_kind);
        for (int i = 2; i < 20; ++i) {
            EXPECT_GE(level._powerUps[i]->_kind, 1);
            EXPECT_LE(level._powerUps[i]->_kind, 5);
        }
    }
}

TEST_F(LevelLoad, BadReferencesNameTheEnemyAndTheMissingModelOrWeapon)
{
    // The second case has both a missing model and a missing weapon, and only the model is
    // reported, as it is checked first. Model 0 is refused because numbering starts at 1.
    struct Case {
        LevelFixture::Enemy enemy;
        const char* line;
    } cases[] = {
        {{3, 1, 0, 0}, "  Definicion de enemy02: model03 no existe\n"},
        {{3, 7, 0, 0}, "  Definicion de enemy02: model03 no existe\n"},
        {{1, 4, 0, 0}, "  Definicion de enemy02: weapon04 no existe\n"},
        {{0, 1, 0, 0}, "  Definicion de enemy02: model00 no existe\n"},
    };
    for (const Case& c : cases) {
        // A valid enemy comes first, so the message must name the second one.
        LevelFixture::Enemy enemies[2] = {{1, 1, 100, 100}, c.enemy};
        std::string file = LevelFixture::WriteLevel("badref", 2, 2, enemies, 2, 0);
        GameLevel level;
        ::testing::internal::CaptureStderr();
        bool loaded = level.Load(file.c_str(), &_screen, &_options);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded);
        // The file's name and the offending line must follow each other directly, in one piece.
        EXPECT_NE(std::string::npos, err.find("Error en el archivo de nivel " + file + ":\n" + c.line)) << err;
        // Only the valid enemy has been counted when loading stops.
        EXPECT_EQ(1, level._numEnemies);
        // The parser has to be gone after a failed load as well.
        EXPECT_EQ(nullptr, level._parser);
    }
}

TEST_F(LevelLoad, TooManyModelsAreRefusedNamingTheFile)
{
    std::string file = LevelFixture::WriteLevel("manymodels", 11, 1, kThreeEnemies, 1, 0);
    GameLevel level;
    ::testing::internal::CaptureStderr();
    // EXPECT rather than ASSERT, so that the test goes on and ends the capture of stderr.
    EXPECT_FALSE(level.Load(file.c_str(), &_screen, &_options));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find(file)) << err;
    // Ten models fit; the eleventh ends the load and leaves the count at the limit.
    EXPECT_EQ(10, level._numModels);

    file = LevelFixture::WriteLevel("manyweapons", 1, 21, kThreeEnemies, 1, 0);
    // A new object, so nothing of the first failed load is carried over. Weapons have a limit of
    // their own, 20.
    GameLevel second;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(second.Load(file.c_str(), &_screen, &_options));
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find(file)) << err;
    EXPECT_EQ(20, second._numWeaponModels);
}

TEST_F(LevelLoad, MissingFileFailsWithTheReadersMessage)
{
    GameLevel level;
    ::testing::internal::CaptureStderr();
    // The reader prints the message itself, and Load passes the failure on as false.
    EXPECT_FALSE(level.Load("testlevels/does-not-exist.txt", &_screen, &_options));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("Error: No se puede abrir el archivo testlevels/does-not-exist.txt"));
}

}  // namespace
