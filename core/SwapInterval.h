#pragma once

// One buffer swap per display refresh, or as the seams ask (none for a timedemo). SDL 1.2
// takes the request as a GL attribute, so it applies to the next video mode set
// (Screen::Resize asks for it every time).
class SwapInterval {
public:
    static void RequestOnePerRefresh();
};
