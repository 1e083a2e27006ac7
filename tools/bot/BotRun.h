#pragma once
#include <SDL.h>

#include "BotPolicy.h"
#include "core/StandIn.h"
#include "level/GameOptions.h"

class GameLevel;

// What one run of the robot came to.
struct BotResult {
    int _level;         // 1 to 3
    int _difficulty;    // 0 to 2
    int _policy;        // BotPolicy::Kind
    int _seed;
    float _survival;    // s from taking control to Game Over, or to the cap when alive
    int _died;
    int _capped;
    int _completed;
    float _completeTime;  // s from taking control to Level Complete
    float _gameTime;      // s of the game's own clock in the same span (power-ups scale it)
    int _kills;
    int _shields;
    int _objectives;
    int _life;
    long _frames;
    int _loaded;        // 0 when the level could not be built
};

// One level played by the robot in this process: the clock, the keyboard, the mouse and the
// event queue are the robot's (the game's seams), the frames are the game's own, drawn into a
// small window. A run is over at Game Over, at Level Complete or at the time cap.
class BotRun : public StandIn {
public:
    GameLevel* _gameLevel;
    BotPolicy _policy;
    BotResult _result;
    GameOptions _options;
    unsigned int _ticks;
    unsigned int _step;         // ms per frame
    unsigned int _cap;          // ms of play
    long _controlStart;         // tick the player took control, -1 before
    Uint8 _keys[SDLK_LAST];
    int _mouseX, _mouseY;       // motion not yet read by the camera
    SDL_Event _queue[4];
    int _queued;
    int _ending;
    int _trace;                 // a line a second on standard error
    float _traceLeft;
    int _displayLists;          // terrain and sky from the display lists the level builds
    int _drawn;                 // a frame has ended

    BotRun(int level, int difficulty, int policy, int seed, float capSeconds, int stepMs);

    // Plays the run in a window of the given size; false when there is no screen or level.
    bool Play(int width, int height);

    // The robot's side of the seams, at each poll that finds no event until a frame has been
    // drawn, then at each frame's end: the clock moves on one step, the policy decides, the
    // end of the run is noticed.
    void BeforeFrame();

    unsigned int Ticks() override;
    int KeyState(Uint8** keys) override;
    Uint8 RelativeMouse(int* x, int* y) override;
    Uint8 Mouse(int* x, int* y) override;
    int Poll(SDL_Event* event) override;
    void FrameEnd() override;

private:
    void Push(Uint8 type, SDLKey key);
    void Finish();
    void Trace(const BotControl& control);
};
