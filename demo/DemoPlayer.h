#pragma once
#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <string>

#include "demo/DemoHeader.h"
#include "demo/FrameTimes.h"
#include "demo/SeamSet.h"

// Plays a recording back through the seams: every tick, event, key and mouse reading
// the game asks for comes from the file, in the recorded order. At each frame's end the
// state hash is compared with the recorded one; the first frame where they part is
// reported. When the recording is used up (or the game asks for something else than
// it holds) the game is asked to quit.
class DemoPlayer {
public:
    typedef uint64_t (*StateHashFunction)();
    typedef void (*DigestFunction)();
    typedef double (*ClockFunction)();
    typedef void (*ScreenSizeFunction)(int* width, int* height);

    static DemoPlayer* _active;

    std::string _path;
    FILE* _file;
    DemoHeader _header;
    char _line[4096];            // the body line read ahead
    int _haveLine;
    int _ended;                  // used up, out of step or refused: quit from now on
    int _quitGiven;              // the last poll after the end gave SDL_QUIT
    int _refused;                // the window's size is not the recorded one
    int _frame;                  // frames played back
    int _outOfStepFrame;         // the frame where the game left the recording, or 0
    int _partedFrame;            // the first frame whose state hash differs, or 0
    unsigned int _lastTicks;
    int _mouseX, _mouseY;
    Uint8 _keys[SDLK_LAST];
    StateHashFunction _stateHash;  // null: hashes are not compared
    DigestFunction _onDigest;      // at frame _digestAt, or at the end when it is 0
    int _digestAt;
    int _digestTaken;
    int _paced;                    // 1: frames keep the recorded pace (replay); 0: timedemo
    ClockFunction _clock;          // seconds, for frame times and the pace
    double _lastFrameClock;
    double _startClock;
    unsigned int _startTicks;
    FrameTimes _times;             // every frame but the first (start-up loading)
    ScreenSizeFunction _screenSize;
    int _screenChecked;

    // What the seams held before: its poll is drained each poll so that the window stays
    // alive, its swap draws.
    SeamSet _source;

    DemoPlayer();
    ~DemoPlayer();

    // Reads the header. False, with a message naming the file, when it is not a recording.
    bool Open(const char* path);
    // Puts the player into the seams.
    void Start();
    // Gives the seams back and closes the file.
    void Stop();

    static unsigned int Ticks();
    static int Poll(SDL_Event* event);
    static Uint8* KeyState(int* numKeys);
    static Uint8 RelativeMouse(int* x, int* y);
    static Uint8 Mouse(int* x, int* y);
    static void Swap();

private:
    bool Peek();
    // The next line when it is of the kind asked for; otherwise the play ends.
    bool Expect(const char* kinds, const char* asked);
    void End();
    void CheckScreen();
    void TakeDigest();
    void KeepPace();
    bool ApplyKeyChanges(const char* text);
    Uint8 ReadMouse(const char* kind, const char* asked, int* x, int* y, bool relative);

    DemoPlayer(const DemoPlayer&);
    DemoPlayer& operator=(const DemoPlayer&);
};
