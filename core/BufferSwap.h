#pragma once

// The end of every drawn frame: the seams' swap (SDL's unless a stand-in counts frames),
// then the seams' frame-end hook.
class BufferSwap {
public:
    typedef void (*SwapFunction)();

    // Run once on the finished picture before the next swap (a screenshot), then cleared.
    static SwapFunction _beforeNextSwap;

    static void Swap();
    // A level's first frame begins, its load done: a timed playback measures it from here.
    static void LevelFrameBegins();
};
