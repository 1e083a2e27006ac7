#pragma once
#include "level/GameOptions.h"

class KeyPreferences;
class Screen;

// The driver: reads the preferences, opens the screen and runs the game until the
// player quits, then saves the best score.
class Game {
public:
    Screen* _screen;
    KeyPreferences* _prefs;
    GameOptions _options;
    GameOptions _pendingOptions;
    int _reloadLevel;

    Game();
    ~Game();

    // 0 when the player quits; -1 when SDL, sound or the screen cannot be opened.
    int Init();
    void LoadPreferences();

private:
    Game(const Game&);
    Game& operator=(const Game&);
};
