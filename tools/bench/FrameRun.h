#pragma once
#include <vector>

class GameLevel;
class Screen;
class SeamScope;
class StandIn;
struct GameOptions;

// Runs one level on a fixed script, so that every run draws the same frames: the clock
// steps by a fixed number of milliseconds, the game's draws start from the same seed, no keys but
// the scripted ones, the mouse turns the view slowly and its button is held in play.
// The level's fly-by comes first, then play with particles on and the player firing.
class FrameRun {
public:
    GameLevel* _level;
    StandIn* _script;   // the script's seams, installed from Start to Finish
    SeamScope* _scope;
    Screen* _screen;
    int _frame;        // frames drawn since Start
    bool _walking;     // "w" held in play
    bool _plain;       // no sky box, no terrain detail, no fog
    bool _noDetail;    // no terrain detail
    bool _noFog;       // no fog (the sky box stays)
    // Changes the options of a first run before the level loads (null: none).
    void (*_adjustOptions)(GameOptions& options);

    static unsigned int _now;
    static int _lift;  // mouse rows a frame while landing

    explicit FrameRun(Screen* screen);
    ~FrameRun();

    // Loads the level file with the options of a first run and the script's seams.
    bool Start(const char* levelFile, int extraEnemies = -1);
    // One frame with the clock stepped by stepMs.
    void Step(unsigned int stepMs);
    // Ends the fly-by as the game does and puts the eye on the ground at the start point,
    // looking over the level: play without the landing's frames.
    void SkipToPlay();
    bool InFlyBy() const;
    bool Landing() const;
    // The shown picture (RGBA, bottom row first).
    std::vector<unsigned char> Picture() const;
    // FNV-1a of the shown picture.
    unsigned long long PictureHash() const;
    unsigned long long HashOf(const std::vector<unsigned char>& picture) const;
    // The state digest's hash of the level (shell/StateDigest).
    unsigned long long StateHash() const;
    void Finish();
};
