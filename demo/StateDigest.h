#pragma once
#include <cstdint>
#include <string>

class Game;
class GameLevel;
class Weapon;

// The state of play as text, for comparing two playbacks: the options and counters, the
// menu's screen, and of the level the camera, the player, every enemy with its shots,
// every shield and power-up and the player's shots. Numbers are written exactly.
class StateDigest {
public:
    static std::string Text(const Game* game);
    static uint64_t Hash(const Game* game);
    // Of the running game (Game::_current); for the demo seams.
    static uint64_t HashOfCurrent();
    static std::string TextOfCurrent();

private:
    static void AddLevel(std::string& text, const GameLevel* level);
    static void AddShots(std::string& text, const char* owner, const Weapon* weapon);
};
