#pragma once
#include <SDL.h>
#include <cstdint>
#include <deque>

#include "core/StandIn.h"

class Game;
class SeamScope;

// A random player in the seams: keys held and tapped, mouse motion and buttons, pauses,
// window resizes and menu choices, on a clock that runs a random 0 to 800 ms a frame. Its own generator (seeded) leaves the game's draws alone, so that
// a seed gives the same soak every time.
class SoakPlayer : public StandIn {
public:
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
    const Game* _game;       // the game played, once there is one
    SeamScope* _scope;       // while started
    void (*_onGameEnd)(const SoakPlayer& player, int games);  // back in the menu after a play

    explicit SoakPlayer(uint64_t seed);
    ~SoakPlayer() override;
    void Start();
    void Stop();

    unsigned int Ticks() override;
    int Poll(SDL_Event* event) override;
    int KeyState(Uint8** keys) override;
    Uint8 RelativeMouse(int* x, int* y) override;
    Uint8 Mouse(int* x, int* y) override;
    void FrameEnd() override;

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
