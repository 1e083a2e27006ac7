#pragma once
#include "datagen/Color.h"

// A placed enemy: model (and weapon) 1 or 2 of its level, and its x and z.
struct Patrol {
    int _model;
    float _x, _z;
};

// What the three worlds share between their height maps, textures, skies and level files.
struct LevelDesign {
    int _number;          // 1 … 3
    const char* _name;    // file stem: "valley", "canyon", "volcano"
    const char* _heightMap;
    const char* _texture;
    const char* _detailTexture;
    const char* _skyBase; // sky box base name, + "Front.jpg" …
    const char* _music;
    int _height;          // world height of byte 255 ("height" key)
    int _plateauByte;     // byte of the landing plateau: −180 + byte × height / 255 = −20
    int _detailLevel;
    float _fogDensity;
    Color _fogColor;
    Vec3 _sunDirection;   // towards the sun (or moon), world axes, y up
    float _coverHeight;   // knolls and hollows in the field round the camp: fewer in harder levels
    // Placed enemies, where each stands at the start. Wandering enemies make for the camp and
    // chasers for the player, so the distance from the start point (250, 250) and from the
    // ship buys the player time before the crowd gathers.
    const Patrol* _patrols;
    int _patrolCount;
    int _extraEnemies;    // at Easy; the game doubles them on Normal and triples them on Hard
    unsigned _seed;
};

// Terrain edge length in world units: 257 samples of 20 units.
const int kTerrainSize = 5140;
const int kMapSide = 257;

const LevelDesign& GetLevelDesign(int number);
