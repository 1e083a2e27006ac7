// One frame of the first real level, read back from the window.
#include <gtest/gtest.h>

#include <cstring>

#include <SDL_opengl.h>

#include "core/InputState.h"
#include "core/Screen.h"
#include "level/EnemyAI.h"
#include "level/GameLevel.h"
#include "level/Shield.h"
#include "support/FakeSeams.h"
#include "support/GLWindow.h"
#include "support/LevelInPlay.h"
#include "support/ManualClock.h"
#include "world/Camera.h"
#include "world/Terrain.h"

namespace {

using Pixel = GLWindow::Pixel;

// Plays single frames of a real level from a fixed eye point and reads pixels or OpenGL state
// afterwards. Colours are compared with wide margins, not exact values.
class LevelPicture : public LevelInPlay {
protected:
    float _eyeY = 0.0f;

    void LookDown() { Look(-10.0f); }
    void LookUp() { Look(5.0f); }
    // The look-at point is about 14 units away horizontally, so -10 looks some 35 degrees down and
    // 5 some 19 degrees up.
    void Look(float dy)
    {
        _level->_camera->SetPosition(250.0f, _eyeY, 250.0f);
        _level->_camera->SetView(CVector3(240.0f, _eyeY + dy, 240.0f));
    }

    void SetUp() override
    {
        Start();
        // A fatal failure inside Start only leaves Start; without this test the code below would
        // use a level that may not exist.
        if (HasFatalFailure())
            return;
        // Eye above the start point, looking down towards the ship.
        _eyeY = _level->_terrain->GetHeightAt(250.0f, 250.0f) + 150.0f;
        // Needs _eyeY, which has to be set first.
        LookDown();
    }

    void Frame()
    {
        // The options are read again before each frame, so a test's change to _options shows in
        // the very next picture.
        _level->UpdateOptionsFromMenu();
        _ticks.Advance(16);
        _level->Render();
    }
};

int Brightness(const Pixel& p)
{
    return p.r + p.g + p.b;
}

TEST_F(LevelPicture, SkyTerrainAndLifeBar)
{
    _options.sky = 1;  // no sky: the colour buffer is cleared
    Frame();
    EXPECT_GT(Brightness(GLWindow::ShownAt(400, 560)), 30);   // terrain below the horizon
    Pixel cell = GLWindow::ShownAt(700, 10);                  // a full life bar: green cells, top right
    // Rows are counted from the top of the window, so 10 is close to its upper edge.
    EXPECT_GT(cell.g, cell.r + 60) << cell.r << " " << cell.g << " " << cell.b;
    EXPECT_GT(cell.g, cell.b + 60);

    _level->_player._life = 1;  // the same cell now counts lost life: red, no green added
    Frame();
    Pixel lost = GLWindow::ShownAt(700, 10);
    EXPECT_LT(lost.g, cell.g - 60) << lost.r << " " << lost.g << " " << lost.b;

    _options.sky = 0;
    LookUp();
    Frame();
    // Looking up, the same kind of pixel that would show the cleared background must now show the
    // sky.
    EXPECT_GT(Brightness(GLWindow::ShownAt(400, 100)), 30);
}

TEST_F(LevelPicture, CollectedObjectivesShowBrighterIcons)
{
    _options.sky = 1;
    LookUp();  // the cleared background behind the icons
    _level->_objectivesCollected = 0;
    Frame();
    // Both readings take the same pixel from the same view, so only the icon can make the
    // difference.
    int faint = Brightness(GLWindow::ShownAt(70, 15));
    _level->_objectivesCollected = 6;
    Frame();
    int bright = Brightness(GLWindow::ShownAt(70, 15));
    EXPECT_GT(bright, faint + 20);
}

TEST_F(LevelPicture, GameOverVeilIsRed)
{
    _options.sky = 1;
    _level->_gameOver = 1;
    // The fade is put at its very beginning, and the veil must already be visible in the first
    // frame.
    _level->_endFadeTime = 0.0f;
    Frame();
    Pixel veil = GLWindow::ShownAt(100, 450);
    EXPECT_GT(veil.r, veil.g + 40);
    EXPECT_GT(veil.r, veil.b + 40);
}

TEST_F(LevelPicture, GroundKeepsItsTextureAfterARedFlash)
{
    // Without sky box and detail texture nothing else turns texturing back on before the ground.
    _options.sky = 1;
    _options.terrainDetail = 1;
    Frame();
    Pixel ground = GLWindow::ShownAt(400, 560);
    // One below the full life of 30 is enough, because any fall of the shown life starts the
    // flash.
    _level->_player._life = 29;  // a red flash starts
    Frame();
    // Well past the 300 ms a flash lasts.
    _level->_flashTime = 1000.0f;  // and is over
    Frame();
    Pixel after = GLWindow::ShownAt(400, 560);
    // If the flash left texturing off, the ground would be drawn in a flat colour and differ from
    // the first picture.
    EXPECT_NEAR(ground.r, after.r, 30) << after.r << " " << after.g << " " << after.b;
    EXPECT_NEAR(ground.g, after.g, 30);
    EXPECT_NEAR(ground.b, after.b, 30);
}

TEST_F(LevelPicture, FrameLeavesDepthWritesOnAndCullingEnabled)
{
    Frame();
    GLboolean depthMask = GL_FALSE;
    // glClear obeys the depth mask: with writes left off, the next frame couldn't clear its depth
    // buffer.
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_TRUE(depthMask);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(LevelPicture, FlashAndVeilsLeaveTexturingOn)
{
    // Each case triggers one overlay. The last two put life back to 30 so that no new fall adds a
    // flash.
    struct Case {
        const char* what;
        int life, gameOver, levelComplete;
    } cases[] = {{"red flash", 25, 0, 0}, {"Game Over veil", 30, 1, 0}, {"Level Complete veil", 30, 0, 1}};
    for (const Case& c : cases) {
        _level->_player._life = c.life;
        _level->_gameOver = c.gameOver;
        _level->_levelComplete = c.levelComplete;
        Frame();
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << c.what;
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << c.what;
    }
}

TEST(RealLevels, EveryLevelLoads)
{
    Screen screen;
    GLWindow::Fit(screen);
    GameLevel::GameOptions options;
    std::memset(&options, 0, sizeof(options));
    const char* files[] = {"data/level1.txt", "data/level2.txt", "data/level3.txt"};
    for (const char* file : files) {
        // Declared inside the loop, so one level is destroyed before the next is loaded.
        GameLevel level;
        ASSERT_TRUE(level.Load(file, &screen, &options)) << file;
        EXPECT_GT(level._numModels, 0) << file;
        EXPECT_GT(level._numEnemies, 0) << file;
        // OpenGL never hands out 0 as a texture name, so 0 would mean the aim texture wasn't
        // created.
        EXPECT_NE(0u, level._aimTexture._texID) << file;
    }
}

}  // namespace
