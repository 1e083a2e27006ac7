// The menu file and the three level files, in the order-bound property format the game
// reads line by line.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "datagen/DataGroup.h"
#include "datagen/FileWriter.h"
#include "datagen/LevelDesign.h"

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// --- menu ---------------------------------------------------------------------------

struct Item {
    int _id;
    const char* _text;
    const char* _kind;    // ACTION, SUBMENU, BACK, CHOOSE, KEY
    int _submenu;         // SUBMENU: screen number counted from 1
    const char* _key;     // CHOOSE: preference key; KEY: the action's preference key
    const char* _options; // CHOOSE: the list, values in double quotes
};

struct Screen {
    const char* _header;
    const char* _caption;
    std::vector<Item> _items;
};

// Screen numbers as the file orders them (the submenu references count from 1).
enum { kMain = 1, kOptions, kGraphics, kSound, kGame, kVideo, kControls, kMoveKeys, kViewKeys };

// Every screen's first item sits below the window's centre, where the pointer is put when a
// level ends: no item lies under the pointer until the player moves it. The rows of the
// longest screen end at y 479 of 600.
const int kItemsTop = 340;

std::vector<Screen> MenuScreens()
{
    std::vector<Screen> screens = {
        {"main", "Brelix",
         {{101, "Play", "ACTION", 0, nullptr, nullptr},
          {300, "Options", "SUBMENU", kOptions, nullptr, nullptr},
          {199, "Quit", "ACTION", 0, nullptr, nullptr}}},
        {"options", "Options",
         {{310, "Graphics", "SUBMENU", kGraphics, nullptr, nullptr},
          {320, "Sound", "SUBMENU", kSound, nullptr, nullptr},
          {330, "Game", "SUBMENU", kGame, nullptr, nullptr},
          // Leaving the video screen reports this item's id: the unapplied video choices are dropped.
          {301, "Video", "SUBMENU", kVideo, nullptr, nullptr},
          {340, "Controls", "SUBMENU", kControls, nullptr, nullptr},
          {390, "Back", "BACK", 0, nullptr, nullptr}}},
        {"graphics", "Graphics",
         {{302, "Sky", "CHOOSE", 0, "sky", "\"On\",\"Off\""},
          {303, "Terrain detail", "CHOOSE", 0, "terraindetail", "\"High\",\"Low\""},
          {304, "Fog", "CHOOSE", 0, "fog", "\"On\",\"Off\""},
          {305, "Frame rate", "CHOOSE", 0, "fpsdisplay", "\"Shown\",\"Hidden\""},
          {306, "Quality", "CHOOSE", 0, "quality", "\"Full\",\"Fast\""},
          {391, "Back", "BACK", 0, nullptr, nullptr}}},
        {"sound", "Sound",
         {{401, "Music", "CHOOSE", 0, "music", "\"Loud\",\"Medium\",\"Soft\",\"Off\""},
          {402, "Effects", "CHOOSE", 0, "soundfx", "\"Loud\",\"Medium\",\"Soft\",\"Off\""},
          {392, "Back", "BACK", 0, nullptr, nullptr}}},
        {"game", "Game",
         {{501, "Difficulty", "CHOOSE", 0, "difficulty", "\"Easy\",\"Normal\",\"Hard\""},
          {502, "Inverted mouse", "CHOOSE", 0, "invertaxis", "\"No\",\"Yes\""},
          {393, "Back", "BACK", 0, nullptr, nullptr}}},
        // The game replaces the resolution list with the machine's modes, smallest first.
        // Entering this screen again after leaving it by its back item reports 899.
        {"video", "Video",
         {{801, "Resolution", "CHOOSE", 0, "resolution", "\"640 x 480\",\"800 x 600\",\"1024 x 768\""},
          {802, "Display", "CHOOSE", 0, "display", "\"Window\",\"Full screen\""},
          {803, "Apply", "ACTION", 0, nullptr, nullptr},
          {899, "Back", "BACK", 0, nullptr, nullptr}}},
        // The keys are bound on screens of their own: all of them would not fit below the centre.
        {"controls", "Controls",
         {{350, "Movement keys", "SUBMENU", kMoveKeys, nullptr, nullptr},
          {360, "Other keys", "SUBMENU", kViewKeys, nullptr, nullptr},
          {620, "Mouse sensitivity", "CHOOSE", 0, "mousesensitivity",
           "\"Very low\",\"Low\",\"Normal\",\"High\",\"Very high\""},
          {630, "Default keys", "ACTION", 0, nullptr, nullptr},
          {394, "Back", "BACK", 0, nullptr, nullptr}}},
        {"movement", "Movement keys",
         {{601, "Forward", "KEY", 0, "key_forward", nullptr},
          {602, "Backward", "KEY", 0, "key_back", nullptr},
          {603, "Strafe left", "KEY", 0, "key_strafeleft", nullptr},
          {604, "Strafe right", "KEY", 0, "key_straferight", nullptr},
          {607, "Fly", "KEY", 0, "key_fly", nullptr},
          {608, "Fire", "KEY", 0, "key_fire", nullptr},
          {395, "Back", "BACK", 0, nullptr, nullptr}}},
        {"otherkeys", "Other keys",
         {{605, "Turn pause view left", "KEY", 0, "key_turnleft", nullptr},
          {606, "Turn pause view right", "KEY", 0, "key_turnright", nullptr},
          {609, "Pause", "KEY", 0, "key_pause", nullptr},
          {610, "Music", "KEY", 0, "key_music", nullptr},
          {611, "Fog", "KEY", 0, "key_fog", nullptr},
          {396, "Back", "BACK", 0, nullptr, nullptr}}},
    };
    return screens;
}

std::string MenuText()
{
    std::string out;
    for (const Screen& screen : MenuScreens()) {
        // No blank lines: the reader takes the line after a closing brace as the next header.
        out += Format("%s\n{\n\ttext = \"%s\"\n\ttop = %d\n", screen._header, screen._caption, kItemsTop);
        for (const Item& item : screen._items) {
            out += Format("\titem\n\t{\n\t\tid = %d\n\t\ttext = \"%s\"\n\t\tkind = \"%s\"\n", item._id, item._text, item._kind);
            if (item._submenu)
                out += Format("\t\tsubmenu = menu%d\n", item._submenu);
            if (item._key)
                out += Format("\t\tkey = \"%s\"\n", item._key);
            if (item._options)
                out += Format("\t\toptions = {%s}\n", item._options);
            out += "\t}\n";
        }
        out += "}\n";
    }
    return out;
}

// --- levels ---------------------------------------------------------------------------

std::string LevelText(const LevelDesign& level)
{
    std::string out;
    out += "terrain\n{\n";
    out += Format("data = \"%s\"\n", level._heightMap);
    out += Format("texture = \"%s\"\n", level._texture);
    out += Format("detail_texture = \"%s\"\n", level._detailTexture);
    out += "show_detail = \"YES\"\n";
    out += Format("size = %d\n", kTerrainSize);
    out += Format("height = %d\n", level._height);
    out += Format("detail_level = %d\n", level._detailLevel);
    out += "display_list = \"YES\"\n";
    out += "}\n";
    out += Format("skybox\n{\ndata = \"%s\"\n}\n", level._skyBase);
    out += "fog\n{\nshow = \"YES\"\n";
    out += Format("density = %.5f\n", level._fogDensity);
    out += Format("color_r = %.3f\ncolor_g = %.3f\ncolor_b = %.3f\n", level._fogColor._r, level._fogColor._g,
                  level._fogColor._b);
    out += "}\n";
    out += Format("music\n{\nload = \"YES\"\nplay = \"YES\"\ndata = \"%s\"\n}\n", level._music);
    // Model 1 and weapon 1 are also what the extra enemies use.
    const char* first = level._number == 1 ? "trooper" : (level._number == 2 ? "stalker" : "trooper");
    const char* second = level._number == 1 ? "stalker" : (level._number == 2 ? "trooper" : "stalker");
    const char* cast[2] = {first, second};
    out += "models\n{\n";
    for (int m = 0; m < 2; ++m)
        out += Format("\tmodel%02d\n\t{\n\t\tdata = \"data/models/%s/tris.md2\"\n\t\ttexture = \"data/models/%s/skin.jpg\"\n\t}\n",
                      m + 1, cast[m], cast[m]);
    out += "}\n";
    out += "weapons\n{\n";
    for (int m = 0; m < 2; ++m)
        out += Format("\tweapon%02d\n\t{\n\t\tdata = \"data/models/%s/weapon.md2\"\n\t\ttexture = \"data/models/%s/weapon.jpg\"\n\t}\n",
                      m + 1, cast[m], cast[m]);
    out += "}\n";
    out += "enemies\n{\n";
    for (int k = 0; k < level._patrolCount; ++k) {
        const Patrol& e = level._patrols[k];
        out += Format("\tenemy%02d\n\t{\n\t\tmodel = model%02d\n\t\tweapon = weapon%02d\n\t\tx_pos = %.1f\n\t\ty_pos = %.1f\n\t}\n",
                      k + 1, e._model, e._model, e._x, e._z);
    }
    out += "}\n";
    out += Format("extra_enemies = %d\n", level._extraEnemies);
    return out;
}

void GenerateTextFiles(const std::string& dataDir)
{
    FileWriter::WriteText(FileWriter::InDataDir(dataDir, "data/menu.txt"), MenuText());
    for (int number = 1; number <= 3; ++number) {
        const LevelDesign& level = GetLevelDesign(number);
        FileWriter::WriteText(FileWriter::InDataDir(dataDir, Format("data/level%d.txt", number)), LevelText(level));
    }
}

DataGroup textGroup("text files", 50, GenerateTextFiles);

} // namespace
