/*
 * Keeps the pad's state for this update and the one before, and answers the level and the menu
 * from the two. Update has to run once a frame, before the queries: Pressed and Stepped compare
 * the two states, so a second call in the same frame would hide a press.
 */
#include "core/GamePad.h"

#include <cstring>

GamePad::ReadFunction GamePad::_read = nullptr;
GamePad::State GamePad::_state;
GamePad::State GamePad::_previous;
int GamePad::_stickStep[2];
int GamePad::_previousStickStep[2];

void GamePad::Update(bool mayRescan)
{
    // Saved before the read overwrites it.
    _previous = _state;
    _previousStickStep[0] = _stickStep[0];
    _previousStickStep[1] = _stickStep[1];
    if (_read)
        _read(&_state, mayRescan);
    else
        std::memset(&_state, 0, sizeof(_state));
    // A pad pulled out lets go of everything it held.
    if (!_state.connected)
        std::memset(&_state, 0, sizeof(_state));
    // The second argument is still the last update's step, which StickStep needs to decide whether
    // the stick has come back.
    _stickStep[0] = StickStep(_state.axes[kLeftX], _stickStep[0]);
    _stickStep[1] = StickStep(_state.axes[kLeftY], _stickStep[1]);
}

bool GamePad::Pressed(Button button)
{
    return button >= 0 && button < kButtonCount && _state.buttons[button] && !_previous.buttons[button];
}

bool GamePad::Held(Button button)
{
    return button >= 0 && button < kButtonCount && _state.buttons[button];
}

float GamePad::Amount(Axis axis)
{
    if (axis < 0 || axis >= kAxisCount)
        return 0.0f;
    bool trigger = axis == kLeftTrigger || axis == kRightTrigger;
    return DeadZone(_state.axes[axis], trigger ? kTriggerDeadZone : kStickDeadZone);
}

bool GamePad::Stepped(Axis axis, int direction)
{
    if (axis != kLeftX && axis != kLeftY)
        return false;
    // True only in the update where the direction is reached, so a stick held over gives one step.
    // The axis serves as index because kLeftX is 0 and kLeftY is 1.
    return _stickStep[axis] == direction && _previousStickStep[axis] != direction;
}

void GamePad::Forget()
{
    std::memset(&_state, 0, sizeof(_state));
    std::memset(&_previous, 0, sizeof(_previous));
    _stickStep[0] = _stickStep[1] = 0;
    _previousStickStep[0] = _previousStickStep[1] = 0;
}

float GamePad::DeadZone(int raw, int deadZone)
{
    const int kEnd = 32767;
    int magnitude = raw < 0 ? -raw : raw;
    if (magnitude <= deadZone || deadZone >= kEnd)
        return 0.0f;
    float amount = (float)(magnitude - deadZone) / (float)(kEnd - deadZone);
    // Needed for -32768, whose magnitude is one more than kEnd.
    if (amount > 1.0f)
        amount = 1.0f;
    return raw < 0 ? -amount : amount;
}

// From rest, 9000 gives 0; after 20000 gave 1, the same 9000 still gives 1, and 8000 ends the
// step.
int GamePad::StickStep(int raw, int previous)
{
    const int kOut = 20000;
    const int kBack = 8000;
    if (raw >= kOut)
        return 1;
    if (raw <= -kOut)
        return -1;
    if (previous > 0 && raw > kBack)
        return 1;
    if (previous < 0 && raw < -kBack)
        return -1;
    return 0;
}
