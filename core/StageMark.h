#pragma once

// Marks where a level frame's steps begin, for a benchmark that times them. Null by
// default: the game pays one test a step.
class StageMark {
public:
    // kSetUp: clearing, the clock, the fly-by or the player's control, the camera and the sky's
    // place; kTerrainAndSky: the terrain and the sky behind it; kHudBars: aim, objectives and
    // life; kHudTexts: the end fade, the red flash, the texts and the notes over the HUD.
    enum Stage { kSetUp, kTerrainAndSky, kEnemies, kWorldObjects, kHudBars, kParticles, kProjectiles, kHudTexts,
                 kSwap, kFrameEnd, kStageCount };
    typedef void (*MarkFunction)(int stage);

    static MarkFunction _mark;

    static void Mark(int stage)
    {
        if (_mark)
            _mark(stage);
    }
};
