#pragma once
#include <string>
#include <vector>

class FileParser;

// What a level file says, read in the one order its lines must follow. A value whose line
// does not read keeps what it had (see FileParser). The level builds itself from this;
// the level checker reads files through it too.
class LevelFile {
public:
    static const int kMaxModels = 10;
    static const int kMaxWeaponModels = 20;
    static const int kMaxEnemies = 2000;

    // A file the level names, with the line naming it.
    enum { kHeightMap, kPicture, kSkyBox, kMusic, kModel };
    struct Reference {
        int _kind;
        std::string _path;
        int _line;
    };
    struct Model {
        char _data[256];
        char _texture[256];
    };
    struct Enemy {
        int _model;   // numbers as written, from 1
        int _weapon;
        float _x;     // world x
        float _z;     // world z ("y_pos")
    };

    char _heightMap[256];
    char _texture[256];
    char _detailTexture[256];
    bool _showDetail;
    int _size;
    int _height;
    int _detailLevel;
    bool _displayList;
    char _skyBox[256];
    bool _showFog;
    float _fogDensity;
    float _fogColor[3];
    bool _loadMusic;
    bool _playMusic;
    char _music[256];
    std::vector<Model> _models;
    std::vector<Model> _weapons;
    std::vector<Enemy> _enemies;
    int _extraEnemies;
    std::vector<Reference> _references;

    LevelFile();

    // Reads every group and key; values outside what the level can use are complained
    // about through the parser (heard only when it notes mismatches).
    void Read(FileParser& parser);

private:
    void ReadModels(FileParser& parser, const char* group, std::vector<Model>& models, int capacity, bool emptyIsNone);
    void Refer(FileParser& parser, int kind, const char* path);
};
