#pragma once
#include <SDL.h>

class StateOfPlay;

// Every replaceable platform call in one record: the millisecond ticks, the event poll, the
// key and mouse state, the buffer swap, the swap interval and the frame's stage marks. The
// record in force is SDL's until a stand-in (StandIn) is installed over it by a SeamScope.
class Seams {
public:
    virtual ~Seams() {}

    virtual unsigned int Ticks();
    virtual int Poll(SDL_Event* event);
    // The keyboard: the array of key states through keys, and how many keys it holds.
    virtual int KeyState(Uint8** keys);
    virtual Uint8 RelativeMouse(int* x, int* y);
    virtual Uint8 Mouse(int* x, int* y);
    virtual void Swap();
    // Refreshes a swap waits for: 1, or 0 to draw as fast as the machine can.
    virtual int SwapInterval();
    // Where a level frame's steps begin (StageMark's stages); nothing for SDL.
    virtual void Mark(int stage);
    // A level's first frame begins, its load done; nothing for SDL.
    virtual void LevelFrameBegins();
    // Each drawn frame's end, just after its swap; nothing for SDL.
    virtual void FrameEnd();
    // The game that now runs (null when it is gone); nothing for SDL.
    virtual void GameRuns(const StateOfPlay* game);

    // The record in force.
    static Seams& Installed() { return _installed ? *_installed : SDL(); }
    // SDL's own calls.
    static Seams& SDL();

private:
    friend class SeamScope;
    static Seams* _installed;  // null: SDL's
};
