/*
 * Drives a Camera with a hand-set frame time and scripted mouse motion, then reads back its eye,
 * look-at point and stored pitch. Tests place the eye and look-at point, often set the pitch by
 * hand, make one move or turn and compare the result with worked numbers. Pitch is a running angle
 * kept beside the view vector, positive downwards, so a test that places the camera has to set it
 * separately. Angles are in radians, and with +z ahead a turn to the right goes towards negative
 * x.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/GlobalTime.h"
#include "core/InputState.h"
#include "core/Screen.h"
#include "support/FakeSeams.h"
#include "support/ManualClock.h"
#include "world/Camera.h"

namespace {

// Members are built in the order declared, so the clock exists before the camera that is given its
// address, and is destroyed after it.
class CameraTest : public ::testing::Test {
protected:
    ManualClock _ticks;
    FakeSeams _seams;
    GlobalTime _clock;
    Camera _camera;

    // Every frame lasts 10 ms unless a test changes it, so a speed of 0.2 moves the camera 2
    // units.
    CameraTest() : _camera(&_clock) { _clock._delta = 10.0f; }

    void SetUp() override
    {
        _seams._feedMotion = true;
        _seams.Install();
    }
    // Runs before the members are destroyed, so the seams are taken out while _seams still exists.
    void TearDown() override { _seams.Remove(); }

    void Place(const CVector3& position, const CVector3& view)
    {
        _camera.SetPosition(position);
        _camera.SetView(view);
    }

    // Sets the motion in pixels that the seams hand out, then has the camera turn by it. Positive
    // x is right and positive y is down.
    void Mouse(int x, int y)
    {
        _seams._motionX = x;
        _seams._motionY = y;
        _camera.SetViewByMouse();
    }

    // From eye to look-at point, not normalized: its length shows whether a turn kept the viewing
    // distance.
    CVector3 Direction() const { return _camera._view - _camera._position; }
};

void ExpectNear(const CVector3& expected, const CVector3& actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

float Angle(const CVector3& a, const CVector3& b)
{
    float c = (a.x * b.x + a.y * b.y + a.z * b.z) / (a.Length() * b.Length());
    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN.
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, c)));
}

TEST_F(CameraTest, LevelViewKeepsHeadingAndDistance)
{
    // The whole length is kept, not just its horizontal part: (0, 8, 6) is 10 long, so it levels
    // to (0, 0, 10) and not (0, 0, 6).
    struct Case {
        CVector3 view;       // relative to the eye at (5, 100, 5)
        CVector3 expected;
    } cases[] = {
        {CVector3(-250, -3000, -249), CVector3(-250, 0, -249) * (CVector3(-250, -3000, -249).Length()
                                                                  / CVector3(-250, 0, -249).Length())},
        {CVector3(0, 8, 6), CVector3(0, 0, 10)},    // up keeps its heading too
        {CVector3(3, 0, 4), CVector3(3, 0, 4)},     // already level
        {CVector3(0, -7, 0), CVector3(0, 0, 7)},    // straight down has no heading: +z
    };
    for (const Case& c : cases) {
        Place(CVector3(5, 100, 5), CVector3(5, 100, 5) + c.view);
        // Starts away from zero, so the check below shows that LevelView clears the pitch along
        // with the view.
        _camera._pitch = 1.4f;
        _camera.LevelView();
        // The first case is about 3000 units long, so the tolerance is wider than usual.
        ExpectNear(c.expected, Direction(), 1e-2f);
        EXPECT_FLOAT_EQ(0.0f, _camera._pitch);
        EXPECT_NEAR(0.0f, _camera.ViewPitchDegrees(), 1e-4f);
    }
}

}  // namespace

TEST_F(CameraTest, StartsHighLookingDownAtTheLowerPitchLimit)
{
    // The view drops more steeply than the 1.4 radians stored as pitch: the two are separate
    // values and need not agree.
    ExpectNear(CVector3(0, 10000, 0), _camera._position);
    ExpectNear(CVector3(0, 0, 1), _camera._view);
    EXPECT_FLOAT_EQ(1.4f, _camera._pitch);
    // 1 is the plain mouse axis and -1 the inverted one; the value works as a sign.
    EXPECT_EQ(1, _camera._invertMouse);
    EXPECT_EQ(800, _camera._screenWidth);
    EXPECT_EQ(600, _camera._screenHeight);
}

TEST_F(CameraTest, MoveFliesAlongTheViewIncludingVertically)
{
    // The view offset (3, 4, 0) is 5 long, so its unit direction is (0.6, 0.8, 0) and 2 units of
    // travel give (1.2, 1.6, 0). Eye and look-at point shift together, which keeps the direction.
    Place(CVector3(1, 2, 3), CVector3(1 + 3, 2 + 4, 3));
    _camera.Move(0.2f);  // 0.2 units/ms over 10 ms
    ExpectNear(CVector3(1 + 1.2f, 2 + 1.6f, 3), _camera._position);
    ExpectNear(CVector3(4 + 1.2f, 6 + 1.6f, 3), _camera._view);
}

TEST_F(CameraTest, SetPositionAloneTurnsTowardsTheOldLookAtPoint)
{
    Place(CVector3(0, 0, 0), CVector3(0, 0, 10));
    // Only the eye moves; the look-at point stays at (0, 0, 10), so the camera now faces -x and
    // one unit forward ends at x = 9.
    _camera.SetPosition(10, 0, 10);
    _camera.Move(0.1f);
    ExpectNear(CVector3(9, 0, 10), _camera._position);
}

TEST_F(CameraTest, StrafeMovesTwoUnitsRightAndStaysLevel)
{
    // Right is the view crossed with the vertical, then normalized. Without that last step a steep
    // view such as (0, 8, 1) would strafe more slowly than a level one.
    struct Case {
        CVector3 view;      // seen from the origin
        CVector3 right;     // expected unit direction of the strafe
    } cases[] = {
        {CVector3(0, 0, 10), CVector3(-1, 0, 0)},      // facing +z, right is -x
        {CVector3(0, -3, 4), CVector3(-1, 0, 0)},      // tilted down
        {CVector3(0, 8, 1), CVector3(-1, 0, 0)},       // tilted steeply up
        {CVector3(10, 0, 0), CVector3(0, 0, 1)},       // facing +x, right is +z
        {CVector3(5, -5, 5), CVector3(-std::sqrt(0.5f), 0, std::sqrt(0.5f))},
    };
    for (const Case& c : cases) {
        Place(CVector3(0, 0, 0), c.view);
        _camera.Strafe(0.2f);
        ExpectNear(c.right * 2.0f, _camera._position);
        ExpectNear(c.view + c.right * 2.0f, _camera._view);
    }
}

TEST_F(CameraTest, HalfAWindowSidewaysTurnsOneRadianRightAboutTheVertical)
{
    Place(CVector3(5, 1, 5), CVector3(5, 1, 15));
    _camera._pitch = 0.0f;
    // 400 pixels is half of the default 800 wide window, which is one radian.
    Mouse(400, 0);
    CVector3 d = Direction();
    EXPECT_NEAR(1.0f, Angle(CVector3(0, 0, 10), d), 1e-4f);
    EXPECT_NEAR(0.0f, d.y, 1e-4f);
    EXPECT_LT(d.x, 0.0f);  // right of +z
    EXPECT_NEAR(10.0f, d.Length(), 1e-3f);
    EXPECT_FLOAT_EQ(0.0f, _camera._pitch);
}

TEST_F(CameraTest, ScreenSizeIsCopiedOnceAndScalesTheMouse)
{
    Screen screen;
    screen._width = 1024;
    screen._height = 768;
    _camera.SetScreen(&screen);
    // Changed after SetScreen, to show that the camera keeps the 1024 it copied.
    screen._width = 640;
    EXPECT_EQ(&screen, _camera._screen);
    EXPECT_EQ(1024, _camera._screenWidth);
    EXPECT_EQ(768, _camera._screenHeight);
    Place(CVector3(0, 0, 0), CVector3(0, 0, 10));
    _camera._pitch = 0.0f;
    // Half of each copied dimension, so one radian on both axes: 512 of 1024 and 384 of 768.
    Mouse(512, -384);
    EXPECT_NEAR(-1.0f, _camera._pitch, 1e-5f);
    CVector3 d = Direction();
    // The view has turned sideways too, so elevation is taken from y over the length, which yaw
    // does not alter.
    EXPECT_NEAR(1.0f, std::asin(d.y / d.Length()), 1e-4f);
}

TEST_F(CameraTest, NoMouseMotionLeavesEverythingAlone)
{
    Place(CVector3(0, 0, 0), CVector3(0, 0, 10));
    Mouse(0, 0);
    ExpectNear(CVector3(0, 0, 10), _camera._view);
    // The placed view is level, yet the pitch is still the starting 1.4: it is not worked out
    // again from the view.
    EXPECT_FLOAT_EQ(1.4f, _camera._pitch);
}

TEST_F(CameraTest, PitchStaysWithinTheLimits)
{
    // Each case starts from a level view whatever its pitch says, so the final elevation is
    // exactly the turn that was let through. With -300 of 600 pixels one radian is asked; from
    // pitch -1.0 only 0.4 is left before -1.4, so the view rises by 0.4.
    struct Case {
        float pitch;
        int invert;
        int mouseY;
        float raise;        // expected change of the view's elevation, radians
        float finalPitch;
    } cases[] = {
        {1.4f, 1, 50, 0.0f, 1.4f},       // already at the lower limit: down does nothing
        {1.4f, 1, 600, 0.0f, 1.4f},
        {1.4f, 1, -300, 1.0f, 0.4f},     // up by half the window: one radian
        {-1.0f, 1, -300, 0.4f, -1.4f},   // stops at the upper limit
        {0.0f, -1, -300, -1.0f, 1.0f},   // inverted axis: up lowers
        {0.0f, -1, 300, 1.0f, -1.0f},
        {1.0f, 1, 300, -0.4f, 1.4f},     // stops at the lower limit
    };
    for (const Case& c : cases) {
        Place(CVector3(0, 0, 0), CVector3(0, 0, 10));
        _camera._pitch = c.pitch;
        _camera._invertMouse = c.invert;
        Mouse(0, c.mouseY);
        CVector3 d = Direction();
        EXPECT_NEAR(c.raise, std::atan2(d.y, d.z), 1e-4f) << c.pitch << " " << c.mouseY;
        EXPECT_NEAR(0.0f, d.x, 1e-4f);
        EXPECT_NEAR(c.finalPitch, _camera._pitch, 1e-5f);
    }
}

TEST_F(CameraTest, InvertedAxisNeverInvertsTheHorizontal)
{
    Place(CVector3(0, 0, 0), CVector3(0, 0, 10));
    _camera._pitch = 0.0f;
    _camera._invertMouse = -1;
    Mouse(400, 0);
    EXPECT_LT(Direction().x, 0.0f);
    EXPECT_NEAR(1.0f, Angle(CVector3(0, 0, 1), Direction()), 1e-4f);
}

TEST_F(CameraTest, OnePixelHighWindowStillTurnsFinitely)
{
    Place(CVector3(0, 0, 0), CVector3(0, 0, 10));
    // Half of 1 is 0 in whole numbers, and dividing the motion by that would give infinities or
    // NaN.
    _camera._screenWidth = 1;
    _camera._screenHeight = 1;
    _camera._pitch = 0.0f;
    Mouse(1, -1);
    EXPECT_TRUE(std::isfinite(_camera._view.x) && std::isfinite(_camera._view.y)
                && std::isfinite(_camera._view.z));
    // One pixel turns one radian, so the divisor is 1; a half of 0.5 would ask for two radians and
    // stop at -1.4.
    EXPECT_NEAR(-1.0f, _camera._pitch, 1e-5f);
}

TEST_F(CameraTest, WayPointsRunOneSegmentPer500MsAndStartOver)
{
    CVector3 a(0, 0, 0), b(100, 0, 0), c(100, 0, 100);
    _camera.AddWayPoint(a, a + CVector3(0, 0, 1));
    _camera.AddWayPoint(b, b + CVector3(0, 0, 1));
    // The third point is taken from where the camera now stands, so it has to be placed first.
    Place(c, c + CVector3(0, 0, 1));
    _camera.AddWayPointCurrent();
    EXPECT_EQ(3, _camera._numWayPoints);
    _camera._followWayPoints = true;

    // 500 ms cover a to b and the other 250 ms half of b to c, which gives z = 50. The look-at
    // point is interpolated the same way.
    _clock._delta = 750.0f;
    _camera.UpdateWayPoints();
    ExpectNear(CVector3(100, 0, 50), _camera._position);
    ExpectNear(CVector3(100, 0, 51), _camera._view);

    // Now 1000 ms in all, the end of the second segment: the path jumps back to a, with no segment
    // leading from c to a.
    _clock._delta = 250.0f;
    _camera.UpdateWayPoints();
    ExpectNear(a, _camera._position);
}

TEST_F(CameraTest, FollowingWithoutASegmentStaysPut)
{
    Place(CVector3(1, 2, 3), CVector3(1, 2, 4));
    _camera._followWayPoints = true;
    // Neither an empty path nor a single point makes a segment, so both updates must leave the
    // camera where it was placed.
    _camera.UpdateWayPoints();
    _camera.AddWayPoint(CVector3(50, 50, 50), CVector3(0, 0, 0));
    _camera.UpdateWayPoints();
    ExpectNear(CVector3(1, 2, 3), _camera._position);
    _camera.RemoveWayPoints();
    EXPECT_EQ(0, _camera._numWayPoints);
    EXPECT_TRUE(_camera._wayPointPositions.empty());
    EXPECT_TRUE(_camera._wayPointViews.empty());
}

TEST_F(CameraTest, SensitivityScalesBothAxesAndThePitchLimitHolds)
{
    // The turn is pixels over half the window, times sensitivity: 200 / 400 * 2 is one radian. The
    // limit applies after the scaling, so -600 / 300 * 2 asks for four and gets 1.4.
    struct Case {
        float sensitivity;
        int mouseX, mouseY;
        float yaw;    // expected turn about the vertical, radians (right is negative x)
        float raise;  // expected change of elevation
    } cases[] = {
        {1.0f, 200, 0, 0.5f, 0.0f},
        {2.0f, 200, 0, 1.0f, 0.0f},
        {0.5f, 400, 0, 0.5f, 0.0f},
        {2.0f, 0, -150, 0.0f, 1.0f},
        {0.5f, 0, -300, 0.0f, 0.5f},
        {2.0f, 0, -600, 0.0f, 1.4f},  // four radians asked, the limit gives 1.4
    };
    for (const Case& c : cases) {
        Place(CVector3(0, 0, 0), CVector3(0, 0, 10));
        _camera._pitch = 0.0f;
        _camera._mouseSensitivity = c.sensitivity;
        Mouse(c.mouseX, c.mouseY);
        CVector3 d = Direction();
        SCOPED_TRACE(c.sensitivity);
        // x is negated so that a turn to the right reads as positive.
        EXPECT_NEAR(c.yaw, std::atan2(-d.x, d.z), 1e-4f);
        EXPECT_NEAR(c.raise, std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)), 1e-4f);
        // Pitch grows downwards and elevation upwards, hence the opposite sign.
        EXPECT_NEAR(-c.raise, _camera._pitch, 1e-5f);
    }
}

TEST_F(CameraTest, StickTurnsWithTheMouseSensitivityInvertedAxisAndPitchLimit)
{
    const float r = Camera::kStickTurnRate;
    // The turn is deflection times sensitivity times rate times milliseconds, so half a push at
    // sensitivity 2 equals a full push at 1. Window size plays no part, unlike with the mouse.
    struct Case {
        float sensitivity;
        int invert;
        float across, down, milliseconds;
        float yaw;    // expected turn about the vertical (right is negative x)
        float raise;  // expected change of elevation
    } cases[] = {
        {1.0f, 1, 1.0f, 0.0f, 100.0f, 100.0f * r, 0.0f},
        {2.0f, 1, 0.5f, 0.0f, 100.0f, 100.0f * r, 0.0f},
        {1.0f, 1, -1.0f, 0.0f, 100.0f, -100.0f * r, 0.0f},
        {1.0f, 1, 0.0f, -1.0f, 100.0f, 0.0f, 100.0f * r},  // pushed away looks up
        {1.0f, -1, 0.0f, -1.0f, 100.0f, 0.0f, -100.0f * r}, // unless the axis is inverted
        {1.0f, -1, 1.0f, 0.0f, 100.0f, 100.0f * r, 0.0f},   // never across
        {1.0f, 1, 0.0f, -1.0f, 5000.0f, 0.0f, 1.4f},        // the limit holds
        {1.0f, 1, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f},            // no time, no turn
    };
    for (const Case& c : cases) {
        Place(CVector3(0, 0, 0), CVector3(0, 0, 10));
        _camera._pitch = 0.0f;
        _camera._mouseSensitivity = c.sensitivity;
        _camera._invertMouse = c.invert;
        _camera.SetViewByStick(c.across, c.down, c.milliseconds);
        CVector3 d = Direction();
        SCOPED_TRACE(testing::Message() << c.across << " " << c.down << " invert " << c.invert);
        EXPECT_NEAR(c.yaw, std::atan2(-d.x, d.z), 1e-4f);
        EXPECT_NEAR(c.raise, std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)), 1e-4f);
    }
}
