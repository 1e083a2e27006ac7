#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <cstdlib>

#include "menu/Menu.h"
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
        gluPerspective(90.0, 1.0, 0.4, 4000.0);
        glMatrixMode(GL_MODELVIEW);
        _menu._skyBox = new SkyBox("no-such-folder/Sky", 2000.0f);
        _menu._skyBox->MakeList();
    }

    void TearDown() override
    {
        delete _menu._skyBox;
        _menu._skyBox = nullptr;
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glColor4f(1, 1, 1, 1);
        GLWindow::ResetState();
    }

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
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    _menu._splashPhase = 1;
    _menu.Render();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    _menu._splashPhase = 0;
    _menu.Render();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
}

}  // namespace
