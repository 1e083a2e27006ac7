#pragma once
#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/StandIn.h"
#include "demo/DemoHeader.h"
#include "demo/FrameTimes.h"

class SeamScope;

// Plays a recording back through the seams: every tick, event, key and mouse reading
// the game asks for comes from the file, in the recorded order. At each frame's end the
// state hash is compared with the recorded one; the first frame where they part is
// reported. When the recording is used up (or the game asks for something else than
// it holds, or the window is closed) the game is asked to quit. Every line is checked
// before it is used: a damaged one ends the play where it stands.
class DemoPlayer : public StandIn {
public:
    typedef uint64_t (*StateHashFunction)();
    typedef void (*DigestFunction)(void* data);
    typedef double (*ClockFunction)();
    typedef void (*ScreenSizeFunction)(int* width, int* height);
    typedef void (*SleepFunction)(Uint32 milliseconds);

    // The longest wait for the recorded pace, and its slices, in which a quit is heard.
    static constexpr int kMostWaitMs = 1000;
    static constexpr int kWaitSliceMs = 50;

    std::string _path;
    FILE* _file;
    DemoHeader _header;
    std::string _line;           // the body line read ahead
    int _haveLine;
    int _ended;                  // used up, out of step or refused: quit from now on
    int _usedUp;                 // the file ended after a whole frame
    int _cutFrame;               // the frame the game was in when the file ran out, or 0
    int _trailing;               // lines left after the game ended
    int _interrupted;            // asked to quit (a signal, the window closed)
    int _quitGiven;              // the last poll after the end gave SDL_QUIT
    int _refused;                // the window's size is not the recorded one
    int _frame;                  // frames played back
    int _outOfStepFrame;         // the frame where the game left the recording, or 0
    int _partedFrame;            // the first frame whose state hash differs, or 0
    unsigned int _lastTicks;
    int _ticksRead;              // a tick line has been read
    int _mouseX, _mouseY;
    Uint8 _keys[SDLK_LAST];
    StateHashFunction _stateHash;  // null: the running game's digest, and without a game no compare
    const StateOfPlay* _game;      // the game that runs, as the seams were told
    DigestFunction _onDigest;      // at frame _digestAt, or at the end when it is 0
    void* _digestData;             // handed to _onDigest
    int _digestAt;
    int _digestTaken;
    int _paced;                    // 1: frames keep the recorded pace (replay); 0: timedemo
    ClockFunction _clock;          // seconds, for frame times and the pace
    SleepFunction _sleep;          // the waits of the pace
    double _lastFrameClock;
    double _levelStartClock;       // where the last level's first frame began
    int _levelStartFrame;          // and its number, or 0
    double _startClock;
    unsigned int _startTicks;
    FrameTimes _times;             // every frame but the first (start-up loading)
    ScreenSizeFunction _screenSize;
    int _screenChecked;

    // While playing. What it was installed over (_below) has its poll drained each poll, so
    // that the window stays alive, and its swap draws.
    SeamScope* _scope;

    DemoPlayer();
    ~DemoPlayer() override;

    // Reads the header. False, with a message naming the file, when it is not a recording.
    bool Open(const char* path);
    // Puts the player into the seams.
    void Start();
    // Gives the seams back and closes the file.
    void Stop();
    // After the game: notes (and tells) lines left over in the recording.
    void Conclude();

    unsigned int Ticks() override;
    int Poll(SDL_Event* event) override;
    int KeyState(Uint8** keys) override;
    Uint8 RelativeMouse(int* x, int* y) override;
    Uint8 Mouse(int* x, int* y) override;
    int SwapInterval() override;
    void FrameEnd() override;
    void LevelFrameBegins() override;
    void GameRuns(const StateOfPlay* game) override;

private:
    bool Peek();
    // A damaged line: told with the frame, and the play ends.
    void Damaged(const char* what);
    // The machine's own events are dropped, but a quit among them ends the play.
    void DrainLive();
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
