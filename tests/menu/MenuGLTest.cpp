/*
 * Draws the menu in a real GL window and checks pixel colours and the GL state a frame leaves
 * behind. The fixture gives a bare Menu nothing but a sky, sets its phase and time fields by hand,
 * renders and reads the centre pixel. The last test instead loads the game's own data and runs
 * Update and Render for a few frames. GL state is reset before anything is drawn, and the settings
 * changed are put back afterwards, because the tests share one window.
 */
#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <cstdlib>

#include "core/EventSource.h"
#include "core/Screen.h"
#include "fileio/KeyPreferences.h"
#include "media/GraphicMouse.h"
#include "media/Texture.h"
#include "menu/Menu.h"
#include "menu/MenuItem.h"
#include "core/BufferObjects.h"
#include "models/JIGModel.h"
#include "support/FakeSeams.h"
#include "support/GLWindow.h"
#include "world/SkyBox.h"

namespace {

// A menu scene with a sky whose pictures are missing: the faces show the tint alone.
class MenuSceneGLTest : public ::testing::Test {
protected:
    Menu _menu;

    void SetUp() override
    {
        GLWindow::ResetState();
        glMatrixMode(GL_PROJECTION);
        // gluPerspective multiplies the current matrix instead of replacing it, so the projection
        // must be the identity at this point.
        gluPerspective(90.0, 1.0, 0.4, 4000.0);
        glMatrixMode(GL_MODELVIEW);
        _menu._skyBox = new SkyBox("no-such-folder/Sky", 2000.0f);
        _menu._skyBox->MakeList();
    }

    void TearDown() override
    {
        // The sky was allocated in SetUp. It is deleted while the GL state is still in use, and
        // the null pointer keeps the menu from reaching it afterwards.
        delete _menu._skyBox;
        _menu._skyBox = nullptr;
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glColor4f(1, 1, 1, 1);
        GLWindow::ResetState();
    }

    // Renders one scene from a cleared window, depth included, so that an earlier call cannot hide
    // this one. The identity is loaded into the modelview matrix that SetUp made current.
    void Centre(unsigned char rgb[3])
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        _menu.RenderScene();
        GLWindow::ReadPixel(GLWindow::kWidth / 2, GLWindow::kHeight / 2, rgb);
    }
};

TEST_F(MenuSceneGLTest, SkyTintPulsesInGreenAndBlue)
{
    _menu._splashPhase = 0;
    _menu._flyInPhase = 0;
    _menu._introTime = 18000.0f;
    // Red stays full while green and blue move together: 0.75 gives 191, 0.5 gives 128 and 1 gives
    // 255. The tolerance of 2 below allows for rounding.
    struct Case {
        float animTime;
        int greenBlue;
    } cases[] = {{0.0f, 191}, {10000.0f, 128}, {30000.0f, 255}};
    for (const Case& c : cases) {
        _menu._animTime = c.animTime;
        unsigned char rgb[3];
        Centre(rgb);
        EXPECT_EQ(255, rgb[0]) << c.animTime;
        EXPECT_NEAR(c.greenBlue, rgb[1], 2) << c.animTime;
        EXPECT_NEAR(c.greenBlue, rgb[2], 2) << c.animTime;
    }
}

TEST_F(MenuSceneGLTest, SplashQuadCoversTheSkyOnlyDuringTheSplash)
{
    _menu._animTime = 10000.0f;  // sky at (1, 0.5, 0.5)
    _menu._introTime = 2000.0f;
    // The tint alone would give 128 in green and blue, so 255 in both proves that the splash quad
    // lies in front.
    _menu._splashPhase = 1;
    unsigned char rgb[3];
    Centre(rgb);
    EXPECT_EQ(255, rgb[0]);
    EXPECT_EQ(255, rgb[1]);
    EXPECT_EQ(255, rgb[2]);

    _menu._splashPhase = 0;
    _menu._flyInPhase = 1;
    Centre(rgb);
    EXPECT_NEAR(128, rgb[1], 2);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(MenuSceneGLTest, FrameLeavesDepthTestOnAndCullingAndBlendingOff)
{
    // Both states start opposite to what is expected, so the checks show that Render sets them
    // itself.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    _menu._splashPhase = 1;
    _menu.Render();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // The frame without the splash must leave the same state as the one with it.
    _menu._splashPhase = 0;
    _menu.Render();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
}

}  // namespace

namespace {

// The whole menu from the game's data set, a few frames through the intro.
TEST(MenuLoadGLTest, LoadsTheGamesMenuAndScene)
{
    GLWindow::ResetState();
    KeyPreferences prefs;
    Screen screen;
    GLWindow::Fit(screen);
    Menu menu;
    testing::internal::CaptureStdout();
    bool ok = menu.Load("data/menu.txt", "data/font/textureFont", &prefs, &screen);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok);
    ASSERT_NE(nullptr, menu._titleModel);
    ASSERT_NE(nullptr, menu._skyBox);
    EXPECT_TRUE(glIsList(menu._skyBox->_list));
    // The items read their time through a static pointer, which Load points at this menu's clock.
    EXPECT_EQ(menu._time, MenuItem::_time);
    EXPECT_NE(0u, menu._splashTexture->_texID);
    EXPECT_NE(nullptr, menu._mouse);

    FakeSeams noEvents;
    noEvents._feedEvents = true;
    noEvents.Install();
    for (int frame = 0; frame < 3; frame++) {
        menu.Update();
        menu.Render();
    }
    // Ends the splash by hand, so the next frame takes the other path without waiting for the
    // intro.
    menu._splashPhase = 0;
    menu.Update();
    menu.Render();
    EXPECT_EQ(0, menu._titleModel->_keptFrame);
    menu.RebuildLists();
    // Asks GL whether the title model's buffer is a live one after the rebuild.
    EXPECT_TRUE(BufferObjects::_isBuffer(menu._titleModel->_buffer));
    // GL holds an error until it is read, so this one check covers the calls made before it.
    EXPECT_EQ(GL_NO_ERROR, (int)glGetError());
    noEvents.Remove();
    // The static pointer would outlive the local menu, so it is cleared before the menu goes.
    MenuItem::_time = nullptr;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    GLWindow::ResetState();
}

}  // namespace
