#pragma once

// The HUD's 2D set-up: the 800 x 600 virtual screen, origin top left, y down, over whatever
// the view had; End puts both matrices back and leaves the modelview matrix selected.
class HudView {
public:
    static void Begin();
    static void End();
};
