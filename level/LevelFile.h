#pragma once
#include <string>
#include <vector>

class FileParser;

// What a level file says, read in the one order its lines must follow. A value whose line
// does not read keeps what it had (see FileParser). The level builds itself from this;
// the level checker reads files through it too, and both refuse a level by the same
// rules: those of Read (its values) and of CheckFiles (the files it names).
class LevelFile {
public:
    static const int kMaxModels = 10;
    static const int kMaxWeaponModels = 20;
    static const int kMaxEnemies = 2000;
    // Edge length and height of the terrain in world units.
    static const int kMaxTerrainSize = 1000000;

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

    // Why the level cannot be played, at the line that says so (0: the file as a whole).
    struct Refusal {
        int _line;
        std::string _text;
        // An enemy's model or weapon, or a count beyond a capacity: the level tells these
        // itself as it builds, in its own words, after what it built before.
        bool _toldWhenBuilt;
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
    std::vector<Refusal> _refusals;

    LevelFile();

    // Reads every group and key; a value the level cannot use is a refusal.
    void Read(FileParser& parser);
    // The height map and the sky faces, looked for from the working folder: refusals
    // when missing, no regular file, or a height map of a shape the terrain cannot draw.
    void CheckFiles();
    // A height map of `bytes` bytes drawn every detailLevel-th sample: "" when it fits,
    // else why not.
    static std::string HeightMapShape(long long bytes, int detailLevel);
    // The refusals the loader tells before building anything.
    bool RefusedBeforeBuilding() const;

private:
    void Refuse(int line, const std::string& text, bool toldWhenBuilt = false);
    // A number read into value, within lowest ... highest; refused when it did not read,
    // did not fit an int or lies outside.
    void CheckInt(FileParser& parser, const char* key, int value, int lowest, int highest,
                  bool toldWhenBuilt = false);
    void CheckFloat(FileParser& parser, const char* key, float value, float lowest, float highest);
    int LineOf(int kind) const;
    void ReadModels(FileParser& parser, const char* group, std::vector<Model>& models, int capacity, bool emptyIsNone);
    void Refer(FileParser& parser, int kind, const char* path);
};
