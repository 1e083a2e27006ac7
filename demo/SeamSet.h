#pragma once
#include "core/BufferSwap.h"
#include "core/EventSource.h"
#include "core/InputState.h"
#include "core/TickSource.h"

// One function for each seam the demos stand in: taken from the seams, or put into them.
class SeamSet {
public:
    TickSource::TickFunction _ticks;
    EventSource::PollFunction _poll;
    InputState::KeyStateFunction _keys;
    InputState::MouseStateFunction _relativeMouse;
    InputState::MouseStateFunction _mouse;
    BufferSwap::SwapFunction _swap;

    // What the seams hold now.
    static SeamSet Current();
    void Install() const;
    // The window's size as SDL has it (0 x 0 before there is one): what recordings hold.
    static void VideoSize(int* width, int* height);
};
