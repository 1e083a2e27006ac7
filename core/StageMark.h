#pragma once
#include "core/Seams.h"

// Marks where a level frame's steps begin, for a benchmark that times them through the
// seams; SDL's record does nothing with them.
class StageMark {
public:
    // kSetUp: clearing, the clock, the fly-by or the player's control, the camera and the sky's
    // place; kTerrainAndSky: the terrain and the sky behind it; kHudBars: aim, objectives and
    // life; kHudTexts: the end fade, the red flash, the texts and the notes over the HUD.
    enum Stage { kSetUp, kTerrainAndSky, kEnemies, kWorldObjects, kHudBars, kParticles, kProjectiles, kHudTexts,
                 kSwap, kFrameEnd, kStageCount };

    static void Mark(int stage) { Seams::Installed().Mark(stage); }
};
