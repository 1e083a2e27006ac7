#pragma once
#include <cstdint>
#include <string>

class Game;
class GameLevel;
class Weapon;
struct GameOptions;

// The state of play as text, for comparing two playbacks or two builds' frame runs: the
// options and counters, where the game's draws stand, the menu's screen, and of the level
// the camera, the player, every enemy with its weapon and shots, every shield and power-up
// and the player's weapon and shots. Numbers are written exactly.
class StateDigest {
public:
    static std::string Text(const Game* game);
    static uint64_t Hash(const Game* game);
    // A level played without the menu (the frame runs): the counters and the level.
    static std::string TextOfLevel(const GameLevel* level);
    static uint64_t HashOfLevel(const GameLevel* level);

private:
    static void AddScore(std::string& text, const GameOptions& options);
    static void AddLevel(std::string& text, const GameLevel* level);
    static void AddShots(std::string& text, const char* owner, const Weapon* weapon);
};
