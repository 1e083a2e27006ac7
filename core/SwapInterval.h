#pragma once

// One buffer swap per display refresh. SDL 1.2 takes the request as a GL attribute,
// so it applies to the next video mode set (Screen::Resize asks for it every time).
class SwapInterval {
public:
    // Refreshes per swap asked for: 1, or 0 to draw as fast as the machine can (timedemo).
    static int _interval;

    static void RequestOnePerRefresh();
};
