#pragma once
#include <string>

// A small stage for the combat tests. While alive, a temporary folder is the working
// folder and holds the few files the actors load by their fixed names: the shot and
// pain sounds, the ball sprite, a flat height map, a square JIG model and a couple of
// plain textures. The audio device is opened on the dummy driver.
class CombatStage {
public:
    // Flat height map: kMapSide x kMapSide samples of one byte value, kMapSize units
    // wide, centred on the origin, one world unit per height step.
    static const int kMapSide = 9;
    static constexpr float kMapSize = 9000.0f;

    CombatStage();
    ~CombatStage();

    bool _ready;
    bool _audioOpen;
    std::string _folder;
    std::string _oldFolder;

    // "data/test/flat<byte>.raw", written on demand; pass to Terrain with kMapSize and 255.
    std::string FlatMap(int byte);
    // The JIG base name of a square from (-1, -1, 0) to (1, 1, 0), facing +z.
    static const char* SquareModel() { return "data/test/square"; }
    static const char* WhiteTexture() { return "data/test/white.tga"; }
    static const char* GreenTexture() { return "data/test/green.tga"; }

    static bool WriteFile(const std::string& path, const void* data, size_t size);
};
