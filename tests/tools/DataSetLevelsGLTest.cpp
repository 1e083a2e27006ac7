// The three generated level files loaded by the game's own level loader, in a real context.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/Screen.h"
#include "level/GameLevel.h"
#include "level/Shield.h"
#include "media/CFont.h"
#include "models/MD2Model.h"
#include "support/GLWindow.h"
#include "world/SkyBox.h"
#include "world/Terrain.h"

namespace {

// Checks that the game's level loader can take three numbered level files in turn and come back
// with terrain, textures, models and enemies in place. The sound files are looked for first, and
// the test skips if one is absent. One screen serves all three loads, while options and level are
// built afresh each time round. Only the enemy count is carried from one level to the next.
bool Exists(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

TEST(DataSetLevels, EveryLevelLoadsWithAllItsPictures)
{
    // A missing sound file ends the program: only try with the whole data set present.
    for (const char* sound : {"data/soundfx/pain.wav", "data/soundfx/rifle1.wav", "data/soundfx/shielddown.wav"})
        if (!Exists(sound))
            GTEST_SKIP() << "the generator made no sounds in this build (" << sound << ")";
    Screen screen;
    GLWindow::Fit(screen);
    int previousEnemies = 0;
    for (int n = 1; n <= 3; ++n) {
        std::string file = "data/level" + std::to_string(n) + ".txt";
        SCOPED_TRACE(file);
        GameLevel::GameOptions options;
        std::memset(&options, 0, sizeof options);
        GameLevel level;
        testing::internal::CaptureStdout();
        bool loaded = level.Load(file.c_str(), &screen, &options);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded);
        // Fatal, unlike the size check after it, because the following lines read through this
        // pointer.
        ASSERT_NE(nullptr, level._terrain);
        EXPECT_EQ(257, level._terrain->_mapSize);
        EXPECT_NE(0u, level._terrain->_texture->_texID);
        ASSERT_NE(nullptr, level._terrain->_detailTexture);
        EXPECT_NE(0u, level._terrain->_detailTexture->_texID);
        for (int f = 0; f < 6; ++f)
            EXPECT_NE(0u, level._skyBox->_textures[f]._texID) << "sky face " << f;
        EXPECT_NE(0, level._font->_numChars);
        for (int k = 0; k < 5; ++k)
            EXPECT_NE(0u, level._powerUpTextures[k]._texID) << "power-up " << k + 1;
        EXPECT_NE(0u, level._rayTexture._texID);
        EXPECT_NE(0u, level._aimTexture._texID);
        EXPECT_GE(level._numModels, 2);
        for (int m = 0; m < level._numModels; ++m)
            EXPECT_EQ(198, level._models[m]->_numFrames) << "model " << m + 1;
        for (int w = 0; w < level._numWeaponModels; ++w) {
            ASSERT_NE(nullptr, level._weaponModels[w]);
            EXPECT_EQ(198, level._weaponModels[w]->_numFrames) << "weapon " << w + 1;
        }
        // The count starts at 0, so the first level needs at least one enemy and each later level
        // strictly more than the one before.
        EXPECT_GT(level._numEnemies, previousEnemies);
        previousEnemies = level._numEnemies;
        // The central shield sits on the plateau around the ship.
        EXPECT_NEAR(-20.0f + 30.0f - 80.0f, level._mainShield->_position.y, 3.0f);
        // Asking inside the loop ties a raised error to the level named in the trace.
        GLenum error = glGetError();
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), error);
    }
}

} // namespace
