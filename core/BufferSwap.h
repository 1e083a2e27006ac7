#pragma once

// The end of every drawn frame goes through this pointer (SDL's buffer swap by default),
// so that demos can count frames and look at the state a frame left.
class BufferSwap {
public:
    typedef void (*SwapFunction)();

    static SwapFunction _swap;
    // Run once on the finished picture before the next swap (a screenshot), then cleared.
    static SwapFunction _beforeNextSwap;
    // Called as a level's first frame begins, its load done (null by default): a timed
    // playback measures that frame from here.
    static SwapFunction _levelFrameBegins;

    static void Swap()
    {
        if (_beforeNextSwap) {
            SwapFunction before = _beforeNextSwap;
            _beforeNextSwap = 0;
            before();
        }
        _swap();
    }
    static void LevelFrameBegins()
    {
        if (_levelFrameBegins)
            _levelFrameBegins();
    }
    static void UseSDL();
};
