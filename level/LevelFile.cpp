#include "level/LevelFile.h"

#include <cstdio>
#include <cstring>

#include "fileio/FileParser.h"

LevelFile::LevelFile()
    : _showDetail(false), _size(0), _height(0), _detailLevel(1), _displayList(false), _showFog(false),
      _fogDensity(0.0f), _loadMusic(false), _playMusic(false), _extraEnemies(0)
{
    _heightMap[0] = _texture[0] = _detailTexture[0] = _skyBox[0] = _music[0] = '\0';
    _fogColor[0] = _fogColor[1] = _fogColor[2] = 0.0f;
}

void LevelFile::Refer(FileParser& parser, int kind, const char* path)
{
    Reference reference = {kind, path, parser._readLine};
    _references.push_back(reference);
}

static std::string Text(const char* format, double a, double b)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

static void IntInRange(FileParser& parser, const char* key, int value, int lowest, int highest)
{
    if (value < lowest || value > highest)
        parser.Complain(std::string(key) + Text(" = %g ... %g", lowest, highest),
                        Text("%g is outside the sensible range", value, 0));
}

static void FloatInRange(FileParser& parser, const char* key, float value, float lowest, float highest)
{
    if (!(value >= lowest && value <= highest))
        parser.Complain(std::string(key) + Text(" = %g ... %g", lowest, highest),
                        Text("%g is outside the sensible range", value, 0));
}

void LevelFile::Read(FileParser& parser)
{
    parser.BeginGroup("terrain");
    parser.ReadStringProperty("data", _heightMap);
    Refer(parser, kHeightMap, _heightMap);
    parser.ReadStringProperty("texture", _texture);
    Refer(parser, kPicture, _texture);
    parser.ReadStringProperty("detail_texture", _detailTexture);
    Refer(parser, kPicture, _detailTexture);
    parser.ReadBoolProperty("show_detail", _showDetail);
    parser.ReadIntProperty("size", _size);
    IntInRange(parser, "size", _size, 1, 1000000);
    parser.ReadIntProperty("height", _height);
    IntInRange(parser, "height", _height, 0, 1000000);
    parser.ReadIntProperty("detail_level", _detailLevel);
    IntInRange(parser, "detail_level", _detailLevel, 1, 64);
    parser.ReadBoolProperty("display_list", _displayList);
    parser.EndGroup();

    parser.BeginGroup("skybox");
    parser.ReadStringProperty("data", _skyBox);
    Refer(parser, kSkyBox, _skyBox);
    parser.EndGroup();

    static const char* const kColorKeys[3] = {"color_r", "color_g", "color_b"};
    parser.BeginGroup("fog");
    parser.ReadBoolProperty("show", _showFog);
    parser.ReadFloatProperty("density", _fogDensity);
    // The fog keys of a level keep the density within the same range.
    FloatInRange(parser, "density", _fogDensity, 0.0f, 1.0f);
    for (int i = 0; i < 3; ++i) {
        parser.ReadFloatProperty(kColorKeys[i], _fogColor[i]);
        FloatInRange(parser, kColorKeys[i], _fogColor[i], 0.0f, 1.0f);
    }
    parser.EndGroup();

    parser.BeginGroup("music");
    parser.ReadBoolProperty("load", _loadMusic);
    parser.ReadBoolProperty("play", _playMusic);
    parser.ReadStringProperty("data", _music);
    if (_loadMusic)
        Refer(parser, kMusic, _music);
    parser.EndGroup();

    ReadModels(parser, "models", _models, kMaxModels, false);
    ReadModels(parser, "weapons", _weapons, kMaxWeaponModels, true);

    parser.BeginGroup("enemies");
    float half = (float)_size * 0.5f;
    while (parser.ReadInnerGroup()) {
        Enemy enemy = {0, 0, 0.0f, 0.0f};
        parser.ReadObjectProperty("model", enemy._model);
        IntInRange(parser, "model", enemy._model, 1, (int)_models.size());
        parser.ReadObjectProperty("weapon", enemy._weapon);
        IntInRange(parser, "weapon", enemy._weapon, 1, (int)_weapons.size());
        // On the terrain, when its size is known.
        parser.ReadFloatProperty("x_pos", enemy._x);
        if (_size > 0)
            FloatInRange(parser, "x_pos", enemy._x, -half, half);
        parser.ReadFloatProperty("y_pos", enemy._z);
        if (_size > 0)
            FloatInRange(parser, "y_pos", enemy._z, -half, half);
        parser.EndInnerGroup();
        if ((int)_enemies.size() == kMaxEnemies)
            parser.Complain("at most " + Text("%g enemies", kMaxEnemies, 0), "one enemy too many");
        _enemies.push_back(enemy);
    }

    parser.ReadIntProperty("extra_enemies", _extraEnemies);
    IntInRange(parser, "extra_enemies", _extraEnemies, 0, kMaxEnemies);
    parser.ExpectEnd();
}

void LevelFile::ReadModels(FileParser& parser, const char* group, std::vector<Model>& models, int capacity,
                           bool emptyIsNone)
{
    parser.BeginGroup(group);
    while (parser.ReadInnerGroup()) {
        Model model;
        model._data[0] = model._texture[0] = '\0';
        parser.ReadStringProperty("data", model._data);
        // A weapon without a model file is drawn without a weapon; its texture is never read.
        bool none = emptyIsNone && model._data[0] == '\0';
        if (!none)
            Refer(parser, kModel, model._data);
        parser.ReadStringProperty("texture", model._texture);
        if (!none)
            Refer(parser, kPicture, model._texture);
        parser.EndInnerGroup();
        if ((int)models.size() == capacity)
            parser.Complain(std::string("at most ") + Text("%g entries in ", capacity, 0) + group,
                            "one entry too many");
        models.push_back(model);
    }
}
