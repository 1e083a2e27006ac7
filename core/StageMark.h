#pragma once

// Marks where a level frame's steps begin, for a benchmark that times them. Null by
// default: the game pays one test a step.
class StageMark {
public:
    enum Stage { kSky, kTerrain, kEnemies, kWorldObjects, kHUD, kParticles, kProjectiles, kSwap, kFrameEnd,
                 kStageCount };
    typedef void (*MarkFunction)(int stage);

    static MarkFunction _mark;

    static void Mark(int stage)
    {
        if (_mark)
            _mark(stage);
    }
};
