/*
 * Generates a level description and the files it names, under a "testlevels" folder relative to
 * the working folder. WriteLevel first has FlatMap make the folder and the height map, then
 * WriteSky the sky faces, and last writes the text that refers to them. File names are fixed apart
 * from the level's own, so a later call overwrites what an earlier one wrote.
 */
#include "support/LevelFixture.h"

#include <cstdio>
#include <sys/stat.h>
#include <vector>

std::string LevelFixture::FlatMap()
{
    // The result is ignored because the folder usually exists from an earlier call.
    mkdir("testlevels", 0755);
    // 33 x 33 samples of 130: with height 255 and the level's base of -180 the height query
    // answers -20 everywhere, so the walking eye stands at 0.
    std::vector<unsigned char> bytes(33 * 33, 130);
    FILE* f = std::fopen("testlevels/flat.raw", "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return "testlevels/flat.raw";
}

// Six faces of a sky that are there (they need not be pictures: an unreadable face is drawn
// blank, a missing one refuses the level).
static void WriteSky()
{
    static const char* const kFaces[6] = {"Front", "Back", "Left", "Right", "Top", "Bottom"};
    for (const char* face : kFaces) {
        // The names must start with the skybox data path that WriteLevel writes, giving
        // "testlevels/skyFront.jpg" and so on.
        std::string name = std::string("testlevels/sky") + face + ".jpg";
        FILE* f = std::fopen(name.c_str(), "wb");
        if (f)
            std::fclose(f);
    }
}

std::string LevelFixture::WriteLevel(const char* name, int numModels, int numWeapons, const Enemy* enemies,
                                     int numEnemies, int extraEnemies)
{
    std::string map = FlatMap();
    WriteSky();
    std::string path = std::string("testlevels/") + name + ".txt";
    FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f,
                 "terrain\n{\ndata = \"%s\"\ntexture = \"testlevels/none.jpg\"\n"
                 "detail_texture = \"testlevels/none.jpg\"\nshow_detail = \"NO\"\nsize = 4000\nheight = 255\n"
                 "detail_level = 1\ndisplay_list = \"NO\"\n}\n"
                 "skybox\n{\ndata = \"testlevels/sky\"\n}\n"
                 "fog\n{\nshow = \"YES\"\ndensity = 0.001\ncolor_r = 0.5\ncolor_g = 0.6\ncolor_b = 0.7\n}\n"
                 "music\n{\nload = \"NO\"\nplay = \"NO\"\ndata = \"\"\n}\n",
                 map.c_str());
    std::fprintf(f, "models\n{\n");
    // Section numbers start at 1 and are padded to two digits: i = 0 writes "model01". A count of
    // 0 leaves an empty block.
    for (int i = 0; i < numModels; ++i)
        std::fprintf(f, "model%02i\n{\n\tdata = \"testlevels/none.md2\"\n\ttexture = \"testlevels/none.jpg\"\n\t}\n",
                     i + 1);
    std::fprintf(f, "}\nweapons\n{\n");
    for (int i = 0; i < numWeapons; ++i)
        std::fprintf(f, "weapon%02i\n{\n\tdata = \"\"\n\ttexture = \"\"\n\t}\n", i + 1);
    std::fprintf(f, "}\nenemies\n{\n");
    // The struct's z goes into the file's y_pos. With numEnemies at 0 the enemies pointer is not
    // read, so it may be null.
    for (int i = 0; i < numEnemies; ++i)
        std::fprintf(f, "enemy%02i\n{\n\tmodel = model%i\n\tweapon = weapon%i\n\tx_pos = %g\n\ty_pos = %g\n\t}\n",
                     i + 1, enemies[i].model, enemies[i].weapon, enemies[i].x, enemies[i].z);
    std::fprintf(f, "}\nextra_enemies = %i\n", extraEnemies);
    std::fclose(f);
    return path;
}
