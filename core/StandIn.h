#pragma once
#include "core/Seams.h"

// A stand-in for some of the platform calls (a recorder, a player, a robot, a test's fake):
// whatever it does not replace goes to the record it was installed over. FrameEnd is its
// hook at each drawn frame's end.
class StandIn : public Seams {
public:
    Seams* _below;  // what was in force when it was installed; SDL's before that

    StandIn() : _below(&Seams::SDL()) {}

    unsigned int Ticks() override { return _below->Ticks(); }
    int Poll(SDL_Event* event) override { return _below->Poll(event); }
    int KeyState(Uint8** keys) override { return _below->KeyState(keys); }
    Uint8 RelativeMouse(int* x, int* y) override { return _below->RelativeMouse(x, y); }
    Uint8 Mouse(int* x, int* y) override { return _below->Mouse(x, y); }
    void Swap() override { _below->Swap(); }
    int SwapInterval() override { return _below->SwapInterval(); }
    void Mark(int stage) override { _below->Mark(stage); }
    void LevelFrameBegins() override { _below->LevelFrameBegins(); }
    void FrameEnd() override { _below->FrameEnd(); }
    void GameRuns(const StateOfPlay* game) override { _below->GameRuns(game); }

private:
    StandIn(const StandIn&);
    StandIn& operator=(const StandIn&);
};
