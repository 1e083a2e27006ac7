/*
 * Checks how the pointer follows the mouse, with a fixture that needs no GL. The tests set two
 * globals, the fake mouse function hands them on, and SmoothUpdate or Update moves the pointer.
 */
#include <gtest/gtest.h>

#include "core/InputState.h"
#include "core/Screen.h"
#include "media/GraphicMouse.h"
#include "support/FakeSeams.h"

namespace {

// SetUp does not reset these, so each test sets both before its first update.
int gMouseX = 0;
int gMouseY = 0;

Uint8 FedMouse(int* x, int* y)
{
    if (x != nullptr)
        *x = gMouseX;
    if (y != nullptr)
        *y = gMouseY;
    return 0;
}

class PointerSmoothing : public testing::Test {
protected:
    FakeSeams _seams;
    Screen _screen;
    GraphicMouse* _mouse = nullptr;

    void SetUp() override
    {
        _seams._mouse = FedMouse;
        _seams.Install();
        _screen._width = 640;
        _screen._height = 480;
        _screen._fullScreen = 1;
        testing::internal::CaptureStderr();
        _mouse = new GraphicMouse("no/ball.tga", &_screen);  // no picture: no GL needed
        testing::internal::GetCapturedStderr();
    }
    void TearDown() override
    {
        delete _mouse;
        _seams.Remove();
    }
};

}  // namespace

TEST_F(PointerSmoothing, HalvesTheDistanceEveryFrame)
{
    EXPECT_EQ(16, _mouse->_halfWidth);
    EXPECT_EQ(16, _mouse->_halfHeight);
    gMouseX = 300;
    gMouseY = 200;
    // Each step is the truncated mean of old and target: (150 + 300) / 2 = 225, then 262.5 gives
    // 262. Truncation alone would stick at 299, so the longer run below shows that the last pixel
    // is reached too.
    int expected[][2] = {{150, 100}, {225, 150}, {262, 175}, {281, 187}};
    for (auto& e : expected) {
        _mouse->SmoothUpdate();
        EXPECT_EQ(e[0], _mouse->_x);
        EXPECT_EQ(e[1], _mouse->_y);
    }
    for (int i = 0; i < 30; i++)
        _mouse->SmoothUpdate();
    EXPECT_EQ(300, _mouse->_x);
    EXPECT_EQ(200, _mouse->_y);

    // The raw read follows at once.
    gMouseX = 10;
    gMouseY = 20;
    _mouse->Update();
    EXPECT_EQ(10, _mouse->_x);
    EXPECT_EQ(20, _mouse->_y);
}

// SDL measures y downwards in a window too: the pointer keeps it so.
TEST_F(PointerSmoothing, WindowPositionsStayDownwards)
{
    // With a height of 480, a flipped y would end at 380.
    _screen._fullScreen = 0;
    gMouseX = 100;
    gMouseY = 100;
    for (int i = 0; i < 40; i++)
        _mouse->SmoothUpdate();
    EXPECT_EQ(100, _mouse->_x);
    EXPECT_EQ(100, _mouse->_y);
}
