#pragma once
#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/StandIn.h"
#include "demo/DemoHeader.h"

class SeamScope;

// Writes everything the game reads through the seams, in the order it reads it: each
// tick, each poll (the event or none, then the keys that changed), each mouse read,
// and at each frame's end the frame number and a hash of the state it left. The header
// goes out at the first read, when the window's size is known; each frame is flushed,
// so a killed game leaves a recording good up to its last frame. What it writes keeps
// within the limits the player checks; when the file cannot take more (a full disk, a
// write error, the size limit) recording stops at the last whole frame and the game is
// asked to quit.
class DemoRecorder : public StandIn {
public:
    typedef uint64_t (*StateHashFunction)();
    typedef void (*ScreenSizeFunction)(int* width, int* height);

    std::string _path;
    FILE* _file;
    DemoHeader _header;
    int _headerWritten;
    int _frame;
    int _failed;                      // recording stopped: the game is asked to quit
    int _quitGiven;
    long long _bytes;                 // written so far
    long long _frameBytes;            // at the end of the last whole frame
    int _wholeFrames;                 // frames written and flushed
    unsigned int _lastTicks;          // the last ticks handed out
    unsigned int _tickOffset;         // what the ticks handed out lag behind the machine's
    // The game's view of the keyboard: it changes only at polls, as recorded.
    Uint8 _keys[SDLK_LAST];
    StateHashFunction _stateHash;     // null: the running game's digest, or 0 without a game
    const StateOfPlay* _game;         // the game that runs, as the seams were told
    ScreenSizeFunction _screenSize;   // SDL's video surface by default

    SeamScope* _scope;                // while recording; what it was installed over is recorded

    DemoRecorder();
    ~DemoRecorder() override;

    // Opens path and puts the recorder into the seams. False, with a message naming the
    // file, when it cannot be written.
    bool Start(const char* path, const DemoHeader& header);
    // Flushes, closes and gives the seams back.
    void Stop();

    unsigned int Ticks() override;
    int Poll(SDL_Event* event) override;
    int KeyState(Uint8** keys) override;
    Uint8 RelativeMouse(int* x, int* y) override;
    Uint8 Mouse(int* x, int* y) override;
    void FrameEnd() override;
    void GameRuns(const StateOfPlay* game) override;

private:
    void WriteHeader();
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void RecordKeyChanges();
    // Stops recording at the last whole frame, with a message saying why.
    void Fail(const char* why);
    // Ends a frame's lines: flushed, and within the size limit.
    void EndFrame();

    DemoRecorder(const DemoRecorder&);
    DemoRecorder& operator=(const DemoRecorder&);
};
