#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/GlobalTime.h"
#include "models/Body.h"
#include "world/Frustum.h"
#include "world/Terrain.h"

namespace {

// A 9 x 9 map, 10 units a cell, one height step per unit, centred on the origin at
// base height -180: every sample stands at -180 + byte + 30.
class BodyTest : public testing::Test {
protected:
    GlobalTime _clock;
    Terrain _terrain;

    void SetUp() override
    {
        std::vector<unsigned char> heights(81, 100);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(_terrain.ParseHeightMap(heights.data(), heights.size(), "flat.raw"));
        testing::internal::GetCapturedStdout();
        _terrain.SetScales(90.0f, 255.0f);
        _terrain.SetCenterPos(0.0f, 0.0f, -180.0f);
        _clock._delta = 16.0f;
    }

    Body MakeBody() { return Body(nullptr, nullptr, &_clock, &_terrain); }
};

const float kGround = -180.0f + 100.0f + 30.0f;

}  // namespace

TEST_F(BodyTest, StartsStandingWithTheLoopTableFilled)
{
    Body body = MakeBody();
    EXPECT_EQ(body._loop, 0);
    EXPECT_EQ(body._frame, 0);
    EXPECT_EQ(body._nextFrame, 1);
    EXPECT_EQ(body._height, 0.0f);
    EXPECT_EQ(body._useFrustum, 0);
    EXPECT_EQ(Body::_animsLoaded, 1);
    EXPECT_STREQ(Body::_animationLoop[0]._name, "stand");
    EXPECT_EQ(Body::_animationLoop[0]._lastFrame, 39);
    EXPECT_STREQ(Body::_animationLoop[14]._name, "crattak");
    EXPECT_EQ(Body::_animationLoop[14]._firstFrame, 160);
    EXPECT_STREQ(Body::_animationLoop[19]._name, "death3");
    EXPECT_EQ(Body::_animationLoop[19]._firstFrame, 190);
    EXPECT_EQ(Body::_animationLoop[19]._lastFrame, 197);

    // Later bodies leave the table alone.
    body.SetAnimationLoopData(3, "changed", 1, 2);
    Body other = MakeBody();
    EXPECT_STREQ(Body::_animationLoop[3]._name, "changed");
    other.SetMD2AnimationLoops();
    EXPECT_STREQ(Body::_animationLoop[3]._name, "pain1");
    EXPECT_EQ(Body::_animationLoop[3]._firstFrame, 54);
}

TEST_F(BodyTest, StepsAKeyFrameOnceEnoughTimeGathered)
{
    Body body = MakeBody();
    for (int i = 0; i < 7; ++i)
        body.Animate();
    EXPECT_EQ(body._frame, 0);
    EXPECT_EQ(body._nextFrame, 1);
    EXPECT_FLOAT_EQ(body._animTime, 112.0f);
    body.Animate();  // 128 ms
    EXPECT_EQ(body._frame, 1);
    EXPECT_EQ(body._nextFrame, 2);
    EXPECT_EQ(body._animTime, 0.0f);

    // A long frame steps once and drops the excess.
    _clock._delta = 400.0f;
    body.Animate();
    EXPECT_EQ(body._frame, 2);
    EXPECT_EQ(body._nextFrame, 3);
    EXPECT_EQ(body._animTime, 0.0f);
}

TEST_F(BodyTest, StandingWrapsAndCountsTheWraps)
{
    _clock._delta = 125.0f;
    Body body = MakeBody();
    for (int i = 0; i < 38; ++i)
        body.Animate();
    EXPECT_EQ(body._frame, 38);
    EXPECT_EQ(body._nextFrame, 39);
    EXPECT_EQ(body._loopCount, 0);
    body.Animate();
    EXPECT_EQ(body._frame, 39);
    EXPECT_EQ(body._nextFrame, 0);
    EXPECT_EQ(body._loopCount, 1);
    for (int i = 0; i < 40; ++i)
        body.Animate();
    EXPECT_EQ(body._nextFrame, 0);
    EXPECT_EQ(body._loopCount, 2);
}

TEST_F(BodyTest, ANewLoopTakesEffectAtTheNextStep)
{
    Body body = MakeBody();
    body._loopCount = 5;
    body.SetAnimationLoop(0);  // the current loop: only animates
    EXPECT_EQ(body._loopChanged, 0);
    EXPECT_FLOAT_EQ(body._animTime, 16.0f);

    body.SetAnimationLoop(2);  // attack, 46..53
    EXPECT_EQ(body._loop, 2);
    EXPECT_EQ(body._loopChanged, 1);
    EXPECT_EQ(body._frame, 0);
    EXPECT_EQ(body._nextFrame, 1);
    EXPECT_EQ(body._loopCount, 5);  // still the old loop's count
    for (int i = 0; i < 5; ++i)
        body.SetAnimationLoop(2);
    EXPECT_EQ(body._nextFrame, 1);
    EXPECT_EQ(body._loopChanged, 1);
    body.SetAnimationLoop(2);  // 128 ms: the step blends from frame 1 into the new loop
    EXPECT_EQ(body._frame, 1);
    EXPECT_EQ(body._nextFrame, 46);
    EXPECT_EQ(body._loopChanged, 0);
    EXPECT_EQ(body._loopCount, 0);
    _clock._delta = 125.0f;
    for (int i = 0; i < 8; ++i)
        body.Animate();
    EXPECT_EQ(body._frame, 53);
    EXPECT_EQ(body._nextFrame, 46);
    EXPECT_EQ(body._loopCount, 1);
}

TEST_F(BodyTest, HeightSettlesOntoTheTerrain)
{
    Body body = MakeBody();
    body._height = kGround + 1000.0f;
    body.Animate();
    // 16 % of the gap per 16 ms frame.
    EXPECT_NEAR(body._height, kGround + 840.0f, 1e-3);
    body.Animate();
    EXPECT_NEAR(body._height, kGround + 840.0f * 0.84f, 1e-3);
    _clock._delta = 80.0f;
    body.Animate();
    EXPECT_EQ(body._height, kGround);

    // Off the map the terrain answers 0.
    body._position = CVector2(1000.0f, 0.0f);
    body.Animate();
    EXPECT_EQ(body._height, 0.0f);
}

TEST_F(BodyTest, RunToWalksTurnsAndLands)
{
    Body body = MakeBody();
    body._position = CVector2(0.0f, 0.0f);
    _clock._delta = 20.0f;  // a 2-unit step
    EXPECT_FALSE(body.RunTo(CVector2(0.0f, 10.0f)));
    EXPECT_EQ(body._loop, 1);
    EXPECT_EQ(body._loopChanged, 1);
    EXPECT_NEAR(body._position.x, 0.0f, 1e-6);
    EXPECT_NEAR(body._position.y, 2.0f, 1e-6);
    // Target straight along +z: atan2(-10, 0) = -pi/2, blended 20 % from heading 0.
    EXPECT_NEAR(body._heading, -0.2f * 1.5707964f, 1e-6);
    EXPECT_FLOAT_EQ(body._animTime, 20.0f);  // it animated

    // Closer than a step: lands exactly and says so.
    EXPECT_TRUE(body.RunTo(CVector2(0.5f, 3.0f)));
    EXPECT_EQ(body._position.x, 0.5f);
    EXPECT_EQ(body._position.y, 3.0f);

    // A long frame snaps the heading to the target direction.
    _clock._delta = 100.0f;
    body.RunTo(CVector2(-100.0f, 3.0f));
    EXPECT_NEAR(std::fabs(body._heading), (float)M_PI, 1e-6);  // atan2(-0, -x) is -pi
    EXPECT_NEAR(body._position.x, -9.5f, 1e-5);
}

TEST_F(BodyTest, FrustumSkipsBodiesFiftyUnitsBehindAPlane)
{
    Frustum frustum;
    for (int i = 0; i < 6; ++i) {
        float plane[4] = {0.0f, 1.0f, 0.0f, 1000.0f};
        std::memcpy(frustum._planes[i], plane, sizeof(plane));
    }
    // Plane 4 faces -x through x = 10: feet at x = 59 lie 49 behind it.
    frustum._planes[4][0] = -1.0f;
    frustum._planes[4][1] = 0.0f;
    frustum._planes[4][3] = 10.0f;
    Body body = MakeBody();
    body._frustum = &frustum;
    body._position = CVector2(59.0f, 0.0f);
    EXPECT_TRUE(body.InsideFrustum());  // not switched on yet
    body._useFrustum = 1;
    EXPECT_TRUE(body.InsideFrustum());
    body._position = CVector2(60.0f, 0.0f);
    EXPECT_FALSE(body.InsideFrustum());
    // The plane's b weighs the height, c the ground y (world z).
    body._position = CVector2(0.0f, 0.0f);
    body._height = -1051.0f;
    EXPECT_FALSE(body.InsideFrustum());
    body._height = 0.0f;
    frustum._planes[5][1] = 0.0f;
    frustum._planes[5][2] = 1.0f;
    frustum._planes[5][3] = 0.0f;
    body._position = CVector2(0.0f, -49.0f);
    EXPECT_TRUE(body.InsideFrustum());
    body._position = CVector2(0.0f, -50.0f);
    EXPECT_FALSE(body.InsideFrustum());
}

TEST_F(BodyTest, BackwardsPlayCountsDownAndStandsOnTheGround)
{
    _clock._delta = 125.0f;
    Body body = MakeBody();
    body._height = 500.0f;
    body.AnimateBackwardsAndRender();
    EXPECT_EQ(body._frame, 1);
    EXPECT_EQ(body._nextFrame, 0);
    EXPECT_EQ(body._height, kGround);  // no smoothing
    body.AnimateBackwardsAndRender();
    EXPECT_EQ(body._frame, 0);
    EXPECT_EQ(body._nextFrame, 39);
    EXPECT_EQ(body._loopCount, 1);

    body._loop = 17;  // death1, 178..183
    body._loopChanged = 1;
    body.AnimateBackwardsAndRender();
    EXPECT_EQ(body._frame, 39);
    EXPECT_EQ(body._nextFrame, 183);
    EXPECT_EQ(body._loopCount, 0);
    EXPECT_EQ(body._loopChanged, 0);
}
