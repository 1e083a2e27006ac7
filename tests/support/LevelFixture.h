#pragma once
#include <string>

#include "level/GameLevel.h"

// Writes small level files (a flat terrain at ground height -20, no music, no pictures)
// into the build folder's "testlevels" and loads them into a GameLevel.
class LevelFixture {
public:
    struct Enemy {
        int model, weapon;
        float x, z;
    };

    static std::string WriteLevel(const char* name, int numModels, int numWeapons, const Enemy* enemies,
                                  int numEnemies, int extraEnemies);
    static std::string FlatMap();
};
