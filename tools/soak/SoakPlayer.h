#pragma once
#include <SDL.h>
#include <cstdint>
#include <deque>

#include "demo/SeamSet.h"

class Game;

// A random player in the seams: keys held and tapped, mouse motion and buttons, pauses,
// window resizes and menu choices, on a clock that runs a random 0 to 800 ms a frame. Its own generator (seeded) leaves the game's draws alone, so that
// a seed gives the same soak every time.
class SoakPlayer {
public:
    static SoakPlayer* _active;

    uint64_t _state;         // the player's own generator
    unsigned int _now;       // the clock the game reads, ms
    double _gameSeconds;     // time run so far
    double _endSeconds;      // from then on the player only asks to quit
    long long _frames;
    int _games;              // plays started from the menu
    int _inLevel;
    int _menuPlan;           // frames left before the menu choice is made
    int _menuItem;
    std::deque<SDL_Event> _queue;
    Uint8 _keys[SDLK_LAST];
    int _holdFrames[SDLK_LAST];
    int _mouseX, _mouseY, _relX, _relY;
    Uint8 _buttons;
    int _width, _height;
    SeamSet _source;
    void (*_onGameEnd)(int games);  // back in the menu after a play

    explicit SoakPlayer(uint64_t seed);
    void Start();
    void Stop();

    static unsigned int Ticks();
    static int Poll(SDL_Event* event);
    static Uint8* KeyState(int* numKeys);
    static Uint8 RelativeMouse(int* x, int* y);
    static Uint8 Mouse(int* x, int* y);
    static void Swap();

private:
    unsigned int Next(unsigned int below);
    bool Chance(unsigned int perThousand) { return Next(1000) < perThousand; }
    void Key(SDLKey key, bool down);
    void Tap(SDLKey key);
    void Hold(SDLKey key, int frames);
    void Motion(int x, int y, int dx, int dy);
    void PlanFrame();
    void PlanMenu();
    void PlanLevel();
};
