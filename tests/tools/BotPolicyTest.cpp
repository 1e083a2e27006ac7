// The robot's hands: the mouse motion it asks for turns the game's own camera onto the
// target, and the keys it holds move the camera the way it wants to go.
#include <gtest/gtest.h>

#include <cmath>

#include "BotPolicy.h"
#include "core/GlobalTime.h"
#include "core/InputState.h"
#include "support/FakeSeams.h"
#include "support/ManualClock.h"
#include "world/Camera.h"

namespace {

float Angle(const CVector3& a, const CVector3& b)
{
    float c = (a.x * b.x + a.y * b.y + a.z * b.z) / (a.Length() * b.Length());
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, c)));
}

class BotPolicyTest : public ::testing::Test {
protected:
    ManualClock _manual;
    FakeSeams _seams;
    GlobalTime _clock;
    Camera _camera;

    BotPolicyTest() : _camera(&_clock) { _clock._delta = 20.0f; }
    void SetUp() override
    {
        _seams._feedMotion = true;
        _seams.Install();
    }
    void TearDown() override { _seams.Remove(); }
};

}  // namespace

TEST_F(BotPolicyTest, MouseMotionTurnsTheCameraOntoTheTarget)
{
    struct Case {
        CVector3 look, target;
        int invert;
    } cases[] = {
        {CVector3(0, 0, -1), CVector3(1, 0, 0), 1},        // a quarter turn right
        {CVector3(0, 0, -1), CVector3(-1, 0, 0), 1},       // and left
        {CVector3(1, 0, 0), CVector3(-1, 0, -0.1f), 1},    // nearly about, the short way
        {CVector3(0, 0, -1), CVector3(0, 0.5f, -1), 1},    // up
        {CVector3(0, 0, -1), CVector3(0.3f, -0.6f, -1), -1},  // down and right, inverted mouse
        {CVector3(0.2f, 0.3f, 1), CVector3(-1, -0.2f, 0.4f), 1},
    };
    for (const Case& c : cases) {
        _camera._invertMouse = c.invert;
        _camera._pitch = 0.0f;
        _camera.SetPosition(CVector3(100, 50, -30));
        _camera.SetView(_camera._position + c.look);
        // As the robot plays: a limited turn each frame until the aim settles.
        for (int frame = 0; frame < 200; ++frame) {
            BotPolicy::MouseTowards(_camera._view - _camera._position, c.target, _camera._screenWidth / 2,
                                    _camera._screenHeight / 2, _camera._invertMouse, 0.05f, &_seams._motionX, &_seams._motionY);
            _camera.SetViewByMouse();
        }
        EXPECT_LT(Angle(_camera._view - _camera._position, c.target), 0.01f)
            << "from (" << c.look.x << ", " << c.look.y << ", " << c.look.z << ") to (" << c.target.x << ", "
            << c.target.y << ", " << c.target.z << ")";
    }
}

TEST_F(BotPolicyTest, OneFrameTurnsNoFurtherThanTheHandAllows)
{
    int x = 0, y = 0;
    BotPolicy::MouseTowards(CVector3(0, 0, -1), CVector3(0, 1, 1), 400, 300, 1, 0.05f, &x, &y);
    EXPECT_EQ(20, std::abs(x));  // 0.05 rad at 400 pixels a radian
    EXPECT_EQ(15, std::abs(y));
}

TEST_F(BotPolicyTest, KeysMoveTheCameraTheWayWanted)
{
    // Wanted directions on the ground, from a camera looking along -z.
    struct Case {
        float wantX, wantZ;
        int forward, back, left, right;
    } cases[] = {
        {0, -1, 1, 0, 0, 0},  {0, 1, 0, 1, 0, 0},   {1, 0, 0, 0, 0, 1},  {-1, 0, 0, 0, 1, 0},
        {1, -1, 1, 0, 0, 1},  {-1, -1, 1, 0, 1, 0}, {1, 1, 0, 1, 0, 1},  {0.1f, -1, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        BotControl control = {};
        BotPolicy::KeysTowards(c.wantX, c.wantZ, 0, -1, &control);
        EXPECT_EQ(c.forward, control._forward) << c.wantX << ", " << c.wantZ;
        EXPECT_EQ(c.back, control._back) << c.wantX << ", " << c.wantZ;
        EXPECT_EQ(c.left, control._left) << c.wantX << ", " << c.wantZ;
        EXPECT_EQ(c.right, control._right) << c.wantX << ", " << c.wantZ;

        // The camera's own moves with those keys go within 45 degrees of the wish.
        _camera.SetPosition(CVector3(0, 0, 0));
        _camera.SetView(CVector3(0, 0, -1));
        if (control._left)
            _camera.Strafe(-0.2f);
        if (control._right)
            _camera.Strafe(0.2f);
        if (control._forward)
            _camera.Move(0.2f);
        if (control._back)
            _camera.Move(-0.1f);
        CVector3 moved = _camera._position;
        EXPECT_LT(Angle(moved, CVector3(c.wantX, 0, c.wantZ)), 0.8f) << c.wantX << ", " << c.wantZ;
    }
}

TEST(BotPolicyAttention, NoticesWhatIsAheadAndWhatIsCloseAllRound)
{
    const float pi = 3.14159265f;
    struct Case {
        float degreesOff, distance;
        bool noticed;
    } cases[] = {
        {0, 450, true},    {60, 450, true},  {80, 300, false}, {180, 300, false},
        {180, 150, true},  {-60, 450, true}, {-80, 450, false}, {100, 199, true},
    };
    CVector3 eye(10, 40, -20);
    CVector3 look(0, -0.3f, -1);  // along -z, a little down
    for (const Case& c : cases) {
        float a = c.degreesOff * pi / 180;
        CVector3 target = eye + CVector3(std::sin(a), 0, -std::cos(a)) * c.distance + CVector3(0, -15, 0);
        EXPECT_EQ(c.noticed, BotPolicy::Noticed(eye, look, target, c.distance))
            << c.degreesOff << " degrees off at " << c.distance;
    }
}
