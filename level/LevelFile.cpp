/*
 * Turns a level file into plain values and gathers what is wrong with it instead of stopping at
 * the first refusal. Read takes the groups in a fixed order through FileParser; numbers are stored
 * first and then checked, and file names are kept with their lines. CheckFiles must follow Read,
 * since it looks on disk for the names Read stored and reports under the lines it kept.
 * RefusedBeforeBuilding then sums up the refusals both have gathered.
 */
#include "level/LevelFile.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/RegularFile.h"
#include "fileio/FileParser.h"
#include "media/PictureCheck.h"
#include "world/SkyBox.h"
#include "world/Terrain.h"

LevelFile::LevelFile()
    : _showDetail(false), _size(0), _height(0), _detailLevel(1), _displayList(false), _showFog(false),
      _fogDensity(0.0f), _loadMusic(false), _playMusic(false), _extraEnemies(0)
{
    _heightMap[0] = _texture[0] = _detailTexture[0] = _skyBox[0] = _music[0] = '\0';
    _fogColor[0] = _fogColor[1] = _fogColor[2] = 0.0f;
}

// Takes the line the parser read last, so it must directly follow the read of the name it records.
void LevelFile::Refer(FileParser& parser, int kind, const char* path)
{
    Reference reference = {kind, path, parser._readLine};
    _references.push_back(reference);
}

// As large as the largest grid the terrain takes, plus a row and a column less a byte: a
// size that far off is told by its shape, not its size.
static const long long kMaxHeightMapBytes = (long long)(Terrain::kMaxMapSize + 1) * (Terrain::kMaxMapSize + 1) - 1;

void LevelFile::Refuse(int line, const std::string& text, bool toldWhenBuilt)
{
    Refusal refusal = {line, text, toldWhenBuilt};
    _refusals.push_back(refusal);
}

// %g keeps messages short: 0.5 stays 0.5, where std::to_string would write 0.500000.
static std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Relies on the parser's flags for its latest number, so it must be called before anything else is
// read. Only the range refusal carries toldWhenBuilt; a number that is unreadable or too large
// always counts as refused before building.
void LevelFile::CheckInt(FileParser& parser, const char* key, int value, int lowest, int highest, bool toldWhenBuilt)
{
    std::string name(key);
    if (!parser._numberRead)
        Refuse(parser._readLine, name + ": no number here");
    else if (!parser._numberFits)
        Refuse(parser._readLine, name + ": a number larger than an int holds");
    else if (value < lowest || value > highest)
        Refuse(parser._readLine,
               name + " = " + std::to_string(value) + ": " + std::to_string(value) + " is outside the sensible range " +
                   std::to_string(lowest) + " ... " + std::to_string(highest),
               toldWhenBuilt);
}

void LevelFile::CheckFloat(FileParser& parser, const char* key, float value, float lowest, float highest)
{
    std::string name(key);
    // Written so that NaN fails too.
    if (!parser._numberRead)
        Refuse(parser._readLine, name + ": no number here");
    else if (!(value >= lowest && value <= highest))
        Refuse(parser._readLine, name + " = " + Number(value) + ": " + Number(value) +
                                     " is outside the sensible range " + Number(lowest) + " ... " + Number(highest));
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
    CheckInt(parser, "size", _size, 1, kMaxTerrainSize);
    parser.ReadIntProperty("height", _height);
    CheckInt(parser, "height", _height, 1, kMaxTerrainSize);
    parser.ReadIntProperty("detail_level", _detailLevel);
    CheckInt(parser, "detail_level", _detailLevel, 1, 8);
    // A power of two shares no bit with the number below it: 4 & 3 is 0, but 6 & 5 is 4 and is
    // refused. The range is tested again so that a value CheckInt refused is not refused twice.
    if (parser._numberRead && parser._numberFits && _detailLevel >= 1 && _detailLevel <= 8
        && (_detailLevel & (_detailLevel - 1)) != 0)
        Refuse(parser._readLine, "detail_level = " + std::to_string(_detailLevel) + ": 1, 2, 4 or 8 only");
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
    CheckFloat(parser, "density", _fogDensity, 0.0f, 1.0f);
    for (int i = 0; i < 3; ++i) {
        parser.ReadFloatProperty(kColorKeys[i], _fogColor[i]);
        CheckFloat(parser, kColorKeys[i], _fogColor[i], 0.0f, 1.0f);
    }
    parser.EndGroup();

    parser.BeginGroup("music");
    parser.ReadBoolProperty("load", _loadMusic);
    parser.ReadBoolProperty("play", _playMusic);
    parser.ReadStringProperty("data", _music);
    // The name is read either way, as its line has to be consumed, but counts as a file of the
    // level only when the music is loaded.
    if (_loadMusic)
        Refer(parser, kMusic, _music);
    parser.EndGroup();

    // Both lists must be complete before the enemies, whose model and weapon numbers are checked
    // against their sizes.
    ReadModels(parser, "models", _models, kMaxModels, false);
    ReadModels(parser, "weapons", _weapons, kMaxWeaponModels, true);

    parser.BeginGroup("enemies");
    // On the terrain; a size of its own already refused leaves nothing to measure against.
    bool sized = _size >= 1 && _size <= kMaxTerrainSize;
    // A size of 1000 allows -500 to 500. With a refused size the limits become infinite, so that
    // one bad size does not bring a refusal for each enemy as well.
    float half = (float)_size * 0.5f;
    while (parser.ReadInnerGroup()) {
        Enemy enemy = {0, 0, 0.0f, 0.0f};
        parser.ReadObjectProperty("model", enemy._model);
        // With no models the range is 1 to 0, so whatever the number, it is refused.
        CheckInt(parser, "model", enemy._model, 1, (int)_models.size(), true);
        parser.ReadObjectProperty("weapon", enemy._weapon);
        CheckInt(parser, "weapon", enemy._weapon, 1, (int)_weapons.size(), true);
        parser.ReadFloatProperty("x_pos", enemy._x);
        CheckFloat(parser, "x_pos", enemy._x, sized ? -half : -HUGE_VALF, sized ? half : HUGE_VALF);
        parser.ReadFloatProperty("y_pos", enemy._z);
        CheckFloat(parser, "y_pos", enemy._z, sized ? -half : -HUGE_VALF, sized ? half : HUGE_VALF);
        parser.EndInnerGroup();
        // Equality gives a single refusal: the surplus enemy is still stored, so the next one
        // finds a larger size and adds no second refusal.
        if ((int)_enemies.size() == kMaxEnemies)
            Refuse(parser._readLine, "at most " + std::to_string(kMaxEnemies) + " enemies: one enemy too many", true);
        _enemies.push_back(enemy);
    }

    parser.ReadIntProperty("extra_enemies", _extraEnemies);
    // However many, the level holds no more than its cap (see GameLevel).
    CheckInt(parser, "extra_enemies", _extraEnemies, 0, INT_MAX);
    if (parser._numberRead && parser._numberFits && _extraEnemies > 0 && (_models.empty() || _weapons.empty()))
        Refuse(parser._readLine, "extra_enemies = " + std::to_string(_extraEnemies) +
                                     ": extra enemies take model 1 and weapon 1, and the file defines " +
                                     (_models.empty() ? "no model" : "no weapon"));
    parser.ExpectEnd();
}

// The first match in reading order; 0 when Read recorded none, which stands for the whole file.
int LevelFile::LineOf(int kind) const
{
    for (const Reference& reference : _references) {
        if (reference._kind == kind)
            return reference._line;
    }
    return 0;
}

std::string LevelFile::HeightMapShape(long long bytes, int detailLevel)
{
    long long side = 0;
    // A whole-number square root by counting up: 10 bytes give side 3, and the 9 of 3 x 3 then
    // shows the misfit. The count ends one past kMaxMapSize at the latest, enough to tell a map as
    // too large.
    while ((side + 1) * (side + 1) <= bytes && side <= Terrain::kMaxMapSize)
        ++side;
    if (side < 2 || side > Terrain::kMaxMapSize)
        return "the game refuses it (Height map of " + std::to_string(bytes) + " bytes: grids of 2 x 2 to " +
               std::to_string(Terrain::kMaxMapSize) + " x " + std::to_string(Terrain::kMaxMapSize) + " samples)";
    if (side * side != bytes)
        return std::to_string(bytes) + " bytes are not a square of samples (" + std::to_string(side) + " x " +
               std::to_string(side) + " would be " + std::to_string(side * side) + ")";
    // With detail_level 4 the side less one must divide by 8: 9 samples fit, 5 do not. A level of
    // 0 skips the test.
    if (detailLevel >= 1 && (side - 1) % (2 * detailLevel) != 0)
        return "a side of " + std::to_string(side) + " samples does not suit detail_level " +
               std::to_string(detailLevel) + " (the side less one must be a multiple of " +
               std::to_string(2 * detailLevel) + ")";
    return "";
}

void LevelFile::CheckFiles()
{
    int line = LineOf(kHeightMap);
    std::string map = RegularFile::Quote(_heightMap);
    if (map.empty()) {
        Refuse(line, "names no height map");
    } else if (std::strlen(_heightMap) >= sizeof(Terrain::_fileName)) {
        // The name needs room for its ending zero in the terrain's own buffer, hence >=.
        Refuse(line, map + ": a height map's name is at most " +
                         std::to_string(sizeof(Terrain::_fileName) - 1) + " characters");
    } else {
        long long bytes = 0;
        std::string why = RegularFile::Refusal(_heightMap, "height map", kMaxHeightMapBytes, &bytes);
        // A detail level such as 6 was refused in Read already; passing 0 leaves out the divisor
        // test, so the height map is judged by its size alone.
        if (why.empty())
            why = HeightMapShape(bytes, (_detailLevel & (_detailLevel - 1)) == 0 && _detailLevel <= 8 ? _detailLevel : 0);
        if (!why.empty())
            Refuse(line, map + ": " + why);
    }
    line = LineOf(kSkyBox);
    // _skyBox is only the start of a name: each suffix makes one face's file, and each bad face
    // gets its own refusal at the same line.
    for (const char* suffix : SkyBox::kFaceSuffix) {
        std::string face = std::string(_skyBox) + suffix;
        std::string why = RegularFile::Refusal(face.c_str(), "picture", (long long)PictureCheck::kMaxFileBytes);
        if (!why.empty())
            Refuse(line, RegularFile::Quote(_skyBox) + suffix + ": " + why);
    }
}

bool LevelFile::RefusedBeforeBuilding() const
{
    // One refusal without the mark is enough; those marked _toldWhenBuilt do not count here.
    for (const Refusal& refusal : _refusals) {
        if (!refusal._toldWhenBuilt)
            return true;
    }
    return false;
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
        // Read even for a weapon without a model, since the lines must keep their order; only the
        // reference is dropped.
        parser.ReadStringProperty("texture", model._texture);
        if (!none)
            Refer(parser, kPicture, model._texture);
        parser.EndInnerGroup();
        if ((int)models.size() == capacity)
            Refuse(parser._readLine,
                   "at most " + std::to_string(capacity) + " entries in " + group + ": one entry too many", true);
        // Stored even beyond the capacity, so that the size moves past it and the refusal comes
        // once, and enemy numbers are checked against every entry written.
        models.push_back(model);
    }
}
