/*
 * Draws the objects of a fight through real OpenGL and reads back both the pixels and the state
 * they leave behind. SetUp gives each test an arena and a flat projection, so a world position
 * maps straight to a pixel. The tests then write positions, lives and energies directly into the
 * objects, call their step and render methods, and check the result with At, LitPixels and Int. GL
 * state outlives a single draw, so much of the checking concerns what the next thing drawn will
 * inherit.
 */
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include "level/EnemyAI.h"
#include "level/PowerUpItem.h"
#include "level/Shield.h"
#include "level/Weapon.h"
#include "media/SoundFX.h"
#include "media/Texture.h"
#include "models/Body.h"
#include "models/JIGModel.h"
#include "models/MD2Model.h"
#include "support/CombatArena.h"
#include "support/GLWindow.h"
#include "support/TinyMD2.h"
#include "world/Frustum.h"

namespace {

// One world unit per pixel, the origin in the middle of the window, looking down -z.
class CombatGLTest : public ::testing::Test {
protected:
    CombatArena _arena;

    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test draws with an arena
        // that is not ready.
        ASSERT_TRUE(_arena.Ready());
        GLWindow::ResetState();
        glMatrixMode(GL_PROJECTION);
        // glOrtho multiplies the current matrix instead of replacing it, so this relies on
        // ResetState leaving an identity projection.
        glOrtho(-128, 128, -128, 128, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glColor4f(1, 1, 1, 1);
    }
    void TearDown() override
    {
        // The render calls under test leave culling, texturing and an additive blend function
        // switched on, so the GL defaults are put back here.
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glBlendFunc(GL_ONE, GL_ZERO);
        glColor4f(1, 1, 1, 1);
    }
    // The colour at world (x, y).
    static void At(float x, float y, unsigned char rgb[3])
    {
        // World (-40, 20) reads pixel (88, 148). The cast truncates, so fractions of a unit are
        // lost.
        GLWindow::ReadPixel((int)(x + 128), (int)(y + 128), rgb);
    }
    static int LitPixels()
    {
        std::vector<unsigned char> p = GLWindow::ReadRGB();
        int n = 0;
        // Three bytes make a pixel, which counts once however many of its channels are lit. The
        // count means "something was drawn" only on a black background.
        for (size_t i = 0; i < p.size(); i += 3)
            n += (p[i] | p[i + 1] | p[i + 2]) != 0;
        return n;
    }
    static GLint Int(GLenum what)
    {
        GLint v = 0;
        glGetIntegerv(what, &v);
        return v;
    }
    static void ExpectColour(float r, float g, float b, float a)
    {
        GLfloat c[4];
        glGetFloatv(GL_CURRENT_COLOR, c);
        EXPECT_FLOAT_EQ(c[0], r);
        EXPECT_FLOAT_EQ(c[1], g);
        EXPECT_FLOAT_EQ(c[2], b);
        EXPECT_FLOAT_EQ(c[3], a);
    }
    static void ExpectWeaponStateAfterRender()
    {
        // Blending ends up off while its function stays additive, so code that enables blending
        // afterwards has to choose its own function first. The current colour must be white again,
        // or it would tint later draws.
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(Int(GL_DEPTH_WRITEMASK), GL_TRUE);
        EXPECT_EQ(Int(GL_BLEND_SRC), GL_SRC_ALPHA);
        EXPECT_EQ(Int(GL_BLEND_DST), GL_ONE);
        ExpectColour(1, 1, 1, 1);
    }
    // The blending the level sets around the bubbles.
    static void BubbleState()
    {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
};

} // namespace

TEST_F(CombatGLTest, BallsAreSmallAdditiveSpritesAndRenderRestoresTheState)
{
    _arena._camera._position = CVector3(0, 0, 900);
    Weapon weapon;
    weapon.Init(&_arena._time, 100, 4, 0, &_arena._camera, _arena._terrain);
    // The pool slots are filled by hand instead of through Fire, which fixes exactly where each
    // ball is and how much life it has.
    weapon._projectiles[1]._position = CVector3(-40, 20, 0);
    weapon._projectiles[1]._life = 1.0f;
    weapon._projectiles[2]._position = CVector3(40, 20, 0);
    weapon._projectiles[2]._life = 0.005f;  // spent: not drawn

    weapon.Render();
    unsigned char c[3];
    At(-40, 20, c);
    EXPECT_GT(c[0], 240);
    EXPECT_NEAR(c[1], 128, 3);
    EXPECT_GT(c[2], 240);
    // Four units from the centre is already black, which bounds the size of the sprite.
    At(-40 + 4, 20, c);
    EXPECT_EQ(c[0] | c[1] | c[2], 0);
    At(40, 20, c);
    EXPECT_EQ(c[0] | c[1] | c[2], 0);
    ExpectWeaponStateAfterRender();
}

TEST_F(CombatGLTest, AnAgeingBallLosesBlueAndOpacity)
{
    _arena._camera._position = CVector3(0, 0, 900);
    Weapon weapon;
    weapon.Init(&_arena._time, 100, 1, 0, &_arena._camera, _arena._terrain);
    weapon._projectiles[0]._position = CVector3(0, 0, 0);
    weapon._projectiles[0]._life = 0.5f;
    weapon.Render();
    unsigned char c[3];
    At(0, 0, c);
    EXPECT_NEAR(c[0], 128, 3);  // 1 * alpha 0.5
    // Green is 0.5 at any of the tested lives, so alpha 0.5 leaves 0.25, or 64. Blue falls with
    // life as well: 0.5 * 0.5 gives 64 here, against nearly 255 for the fresh ball in the test
    // above.
    EXPECT_NEAR(c[1], 64, 3);
    EXPECT_NEAR(c[2], 64, 3);
}

TEST_F(CombatGLTest, ABallNearTheCameraFlashesRedAndLargeAndRenderRestores)
{
    _arena._camera._position = CVector3(0, 20, 0);
    // With no frame time and no velocity the ball stays put, so the flash is expected exactly
    // where the ball was placed.
    _arena._time._delta = 0.0f;
    Weapon weapon;
    weapon.Init(&_arena._time, 100, 2, 0, &_arena._camera, _arena._terrain);
    weapon._projectiles[0]._position = CVector3(10, 20, 0);  // clear of the ground
    weapon._projectiles[0]._velocity = CVector3(0, 0, 0);
    weapon._projectiles[0]._life = 1.0f;
    // Step has to run before RenderFlashes, as it is what finds the ball close to the camera, here
    // 10 units away. It returns 1 for that one ball.
    EXPECT_EQ(1, weapon.Step());
    weapon.RenderFlashes();

    // RenderFlashes leaves blending on, and depth writes and culling off. The Render call below
    // brings the state back, so the two belong together in this order.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(Int(GL_DEPTH_WRITEMASK), GL_FALSE);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    unsigned char c[3];
    At(10 + 11, 20, c);
    EXPECT_GT(c[0], 240);
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(c[2], 0);
    // Lit at 11 units and dark at 14, the flash has its edge in between, far wider than the plain
    // ball.
    At(10 + 14, 20, c);
    EXPECT_EQ(c[0], 0);

    weapon.Render();
    ExpectWeaponStateAfterRender();
}

TEST_F(CombatGLTest, AGroundHitFlashesToo)
{
    // The camera is 900 units away, so the flash can only come from the ground and not from
    // nearness to the eye.
    _arena._camera._position = CVector3(0, 0, 900);
    _arena._time._delta = 0.0f;
    Weapon weapon;
    weapon.Init(&_arena._time, 100, 1, 0, &_arena._camera, _arena._terrain);
    weapon._projectiles[0]._position = CVector3(-50, 0, 0);  // 30 under the ground here
    weapon._projectiles[0]._life = 1.0f;
    EXPECT_EQ(1, weapon.Step());
    weapon.RenderFlashes();
    unsigned char c[3];
    At(-50 + 11, 0, c);
    EXPECT_GT(c[0], 240);
    EXPECT_EQ(c[1], 0);
    // The hit also sends the ball upwards, although its velocity was never set in this test.
    EXPECT_EQ(weapon._projectiles[0]._velocity.y, 10.0f);
}

TEST_F(CombatGLTest, TheBubbleShowsItsEnergyAndATintAfterAHit)
{
    JIGModel model(CombatStage::SquareModel(), 1.0f);
    SoundFX hit("data/soundfx/pain.wav");
    Frustum frustum;
    // Update runs after SetUp has loaded the projection, so the frustum matches the 256 unit wide
    // view.
    frustum.Update();
    Shield shield(&model, nullptr, CVector3(0, 0, 0), &hit, &hit, &_arena._camera, 100, 40);
    shield._frustum = &frustum;
    BubbleState();
    unsigned char c[3];

    shield.RenderShield();
    At(5, 5, c);
    EXPECT_NEAR(c[0], 102, 2);  // alpha 0.4 at full energy
    EXPECT_NEAR(c[2], 102, 2);
    At(5, 12, c);               // 30 % taller than wide
    EXPECT_GT(c[0], 90);
    // Twelve units up is lit but twelve sideways is dark, which a square model shows only if it is
    // stretched in height.
    At(12, 5, c);
    EXPECT_EQ(c[0], 0);

    shield._energy = 10;
    // The first bubble must be gone, since blending 0.175 over its 102 would give about 129
    // instead of 45. The projection is then built again from the reset matrices.
    GLWindow::ResetState();
    glMatrixMode(GL_PROJECTION);
    glOrtho(-128, 128, -128, 128, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    shield.RenderShield();
    At(5, 5, c);
    EXPECT_NEAR(c[0], 45, 2);  // 0.175 at a quarter

    shield._energy = 40;
    // Energy drops from 40 to 39. The alphas seen above fit 0.1 + 0.3 * energy / 40, which gives
    // 0.3925 here: 100 in blue, and 90 in red after the 0.9 tint.
    shield.Damage(1);
    glClear(GL_COLOR_BUFFER_BIT);
    // UpdateHitShade must come before RenderShield: it takes the pending hit and turns it into the
    // tint of this frame. The next call finds no new hit and drops the tint.
    shield.UpdateHitShade();
    shield.RenderShield();
    At(5, 5, c);
    EXPECT_NEAR(c[0], 90, 2);   // (0.9, 0.9, 1) for one frame
    EXPECT_NEAR(c[2], 100, 2);
    EXPECT_EQ(shield._wasHit, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    shield.UpdateHitShade();
    shield.RenderShield();
    At(5, 5, c);
    EXPECT_NEAR(c[0], 100, 2);
    EXPECT_NEAR(c[2], 100, 2);

    // Depth 1 means every pushed matrix was popped, while m[0] and m[12] would show a leftover
    // scale or x offset.
    EXPECT_EQ(Int(GL_MODELVIEW_STACK_DEPTH), 1);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[0], 1.0f);
    EXPECT_EQ(m[12], 0.0f);

    shield._energy = 0;
    glClear(GL_COLOR_BUFFER_BIT);
    shield.RenderShield();
    EXPECT_EQ(LitPixels(), 0);
}

TEST_F(CombatGLTest, ShieldsOutOfViewAreSkippedBeforeTheirFrameIsKept)
{
    JIGModel model(CombatStage::SquareModel(), 1.0f);
    Frustum frustum;
    frustum.Update();
    // The bubble counts as a sphere of 8 radii, the generator of 7.1.
    Shield bubble(&model, &model, CVector3(128 + 8 * 10 + 1, 0, 0), nullptr, nullptr,
                  &_arena._camera, 10, 40);
    bubble._frustum = &frustum;
    BubbleState();
    bubble.RenderShield();
    bubble.RenderGenerator();
    // The kept frame is still -1, so both render calls returned before touching the animation of
    // the shared model.
    EXPECT_EQ(model._keptFrame, -1);
    EXPECT_EQ(LitPixels(), 0);

    // A hit out of view waits to be shown until the bubble comes into view.
    bubble.Damage(1);
    bubble.UpdateHitShade();
    EXPECT_EQ(bubble._wasHit, 1);
    EXPECT_EQ(bubble._showHit, 0);

    // The position is now x = 200. The generator's sphere of 71 reaches only down to 129, just
    // outside the edge at 128, while the bubble's sphere of 80 reaches 120 and counts as visible.
    bubble._position.x = 128 + 7.1f * 10 + 1;
    bubble.RenderGenerator();
    EXPECT_EQ(model._keptFrame, -1);
    bubble.UpdateHitShade();
    EXPECT_EQ(bubble._wasHit, 0);
    EXPECT_EQ(bubble._showHit, 1);
    bubble.RenderShield();
    EXPECT_EQ(model._keptFrame, 0);
}

TEST_F(CombatGLTest, TheGeneratorTurnsRedWhenItsShieldFalls)
{
    JIGModel model(CombatStage::SquareModel(), 1.0f);
    Frustum frustum;
    frustum.Update();
    Shield shield(&model, &model, CVector3(-30, 0, 0), nullptr, nullptr, &_arena._camera, 200, 1);
    shield._frustum = &frustum;
    unsigned char c[3];

    shield.RenderGenerator();
    At(-30 + 8, 8, c);
    EXPECT_EQ(c[0], 255);
    EXPECT_EQ(c[1], 255);
    At(-30 + 11, 0, c);
    EXPECT_EQ(c[0], 0);

    // The shield was built with an energy of 1, so a single point of damage brings it down.
    shield.Damage(1);
    glClear(GL_COLOR_BUFFER_BIT);
    shield.RenderGenerator();
    // The place and size of the model never leak into what is drawn next.
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Indices 0, 5, 10 and 15 are the diagonal of the 4x4 matrix, so this compares it with the
    // identity.
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    EXPECT_EQ(Int(GL_MODELVIEW_STACK_DEPTH), 1);
    At(-30, 0, c);
    EXPECT_EQ(c[0], 255);
    // Green and blue fall to 0.2 of full brightness, 0.2 * 255 = 51, while red stays at 255.
    EXPECT_NEAR(c[1], 51, 1);
    EXPECT_NEAR(c[2], 51, 1);
}

TEST_F(CombatGLTest, TheRayRunsFromAboveTheCentreToAboveTheShield)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The view is shifted because the ray spans x from 0 to 200, which would run off a window
    // centred on the origin.
    glOrtho(-28, 228, -28, 228, -1000, 1000);  // pixel (x + 28, y + 28)
    glMatrixMode(GL_MODELVIEW);
    Shield shield(nullptr, nullptr, CVector3(200, -150, 0), nullptr, nullptr, &_arena._camera, 20, 40);
    shield.Update();
    shield.RenderEnergyRay();
    std::vector<unsigned char> p = GLWindow::ReadRGB();
    int lit = 0;
    // The limits start inside out, so the first lit pixel sets all four. With nothing lit the
    // minimum checks would still pass, which is why the lit count is checked too.
    int minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
    for (int y = 0; y < GLWindow::kHeight; y++)
        for (int x = 0; x < GLWindow::kWidth; x++)
            if (p[(y * GLWindow::kWidth + x) * 3]) {
                lit++;
                minX = std::min(minX, x - 28);
                maxX = std::max(maxX, x - 28);
                minY = std::min(minY, y - 28);
                maxY = std::max(maxY, y - 28);
            }
    EXPECT_GT(lit, 200);
    EXPECT_GE(minX, -10);
    EXPECT_LE(maxX, 200);
    EXPECT_GE(minY, -10);
    EXPECT_LE(maxY, 185);
    EXPECT_GE(maxX, 195);  // reaches the shield
    EXPECT_GE(maxY, 175);  // and starts high over the centre

    shield._energy = 0;
    glClear(GL_COLOR_BUFFER_BIT);
    shield.RenderEnergyRay();
    EXPECT_EQ(LitPixels(), 0);
}

TEST_F(CombatGLTest, APowerUpIsATexturedCubeAtItsPlace)
{
    Texture green;
    ASSERT_TRUE(green.Load(CombatStage::GreenTexture(), GL_LINEAR, GL_LINEAR, 0));
    PowerUpItem item(&green, &_arena._time, _arena._terrain, CVector3(20, 0, 0), 1, 10);
    // Overwriting the position after construction makes the height a known 30, whatever the
    // terrain is like here.
    item._position = CVector3(20, 30, 0);
    item.Render();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    unsigned char c[3];
    At(20, 30, c);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[1], 255);
    // Four units out along both axes is still green and six units along one axis is not, which
    // brackets the size of the cube.
    At(16, 26, c);
    EXPECT_EQ(c[1], 255);
    At(26, 30, c);
    EXPECT_EQ(c[1], 0);
    At(20, 36, c);
    EXPECT_EQ(c[1], 0);
}

TEST_F(CombatGLTest, AFadingEnemyLeavesBlendingOffAndDepthWritesOn)
{
    _arena._camera._position = CVector3(0, 100, 0);
    Body* body = _arena.NewBody(50, 50);
    EnemyAI enemy(body, &_arena._camera, 10, 10000, 10000, 15000);
    enemy.Kill();
    body->_loopCount = 1;  // as if the death loop had wrapped
    _arena._time._delta = 16.0f;
    enemy.ThinkAndReact();
    EXPECT_EQ(enemy._state, EnemyAI::kDead);
    // The fade runs for 1000 ms, and the same call that enters it already takes off the 16 ms
    // frame.
    EXPECT_FLOAT_EQ(enemy._timer, 1000.0f - 16.0f);
    ExpectWeaponStateAfterRender();
    delete body;
}

TEST_F(CombatGLTest, TheDeadFadeOutInTheirLastPoseOverTheOpaqueDraw)
{
    // A right triangle from (0, 0) to (40, 0) and (0, 40) in key frame 0.
    TinyMD2 tiny;
    // Each vertex is four bytes: x, y, z and a normal index. The third vertex has z = 40, which
    // appears as height on the screen because MD2 models have z pointing up.
    tiny._frames[0]._packed = {0, 0, 0, 0, 40, 0, 0, 0, 0, 0, 40, 0};
    std::vector<unsigned char> bytes = tiny.Bytes();
    MD2Model model;
    ASSERT_TRUE(model.Parse(bytes.data(), bytes.size(), "triangle.md2"));
    Body body(&model, nullptr, &_arena._time, _arena._terrain);
    _arena._camera._position = CVector3(0, 100, 0);
    EnemyAI enemy(&body, &_arena._camera, 10, 10000, 10000, 15000);

    enemy.Kill();
    // Equal frames and a zero animation time leave nothing to interpolate, so key frame 0 is drawn
    // exactly.
    body._frame = body._nextFrame = 0;
    body._animTime = 0.0f;
    body._loopCount = 1;  // the death loop has wrapped
    body._position = CVector2(0, 0);
    body._height = 0.0f;
    // The 16 ms frame brings this to 500, hence an alpha of 0.5 and a grey of 128.
    enemy._timer = 516.0f;

    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    _arena._time._delta = 16.0f;
    enemy.ThinkAndReact();

    unsigned char c[3];
    // The point lies inside the triangle, as 10 + 10 is below 40, while (30, 30) lies beyond its
    // slanted side. An opaque draw of the body in the same call would leave 255 here.
    At(10, 10, c);
    EXPECT_NEAR(c[0], 128, 2);  // alpha 500 ms * 0.001
    EXPECT_NEAR(c[1], 128, 2);
    At(30, 30, c);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(body._frame, 0);
    ExpectWeaponStateAfterRender();
}
