#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/Game.h"
#include "fileio/KeyPreferences.h"
#include "fileio/PreferencesFolder.h"
#include "support/ScratchConfig.h"

namespace {

class GamePreferences : public testing::Test {
protected:
    ScratchConfig _scratch{"game"};
    const std::string& _base = _scratch._config;
    const std::string& _file = _scratch._file;

    void SetUp() override { ASSERT_TRUE(_scratch.Made()); }
    void WritePrefs(const std::string& text)
    {
        ASSERT_TRUE(PreferencesFolder::MakeFolders(_scratch._folder.c_str()));
        std::ofstream(_file.c_str()) << text;
    }
};

const int* Fields(const GameOptions& options)
{
    return &options.resolution;
}

} // namespace

TEST_F(GamePreferences, FirstRunSeedsTheDefaults)
{
    Game game;
    testing::internal::CaptureStdout();
    game.LoadPreferences();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("archivo " + _file + " vacio\n"
              "new key:resolution value:1\n"
              "new key:display value:1\n"
              "new key:sky value:0\n"
              "new key:terraindetail value:0\n"
              "new key:fog value:0\n"
              "new key:fpsdisplay value:0\n"
              "new key:music value:0\n"
              "new key:soundfx value:0\n"
              "new key:invertaxis value:0\n"
              "new key:difficulty value:0\n"
              "new key:currentscore value:0\n"
              "new key:topscore value:0\n"
              "new key:keys value:0\n"
              "modified key:currentscore value:0\n",
              out);
    const int expected[12] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(expected[i], Fields(game._options)[i]) << "field " << i;
        EXPECT_EQ(expected[i], Fields(game._pendingOptions)[i]) << "field " << i;
    }
    // Nothing is written before quitting.
    EXPECT_NE(0, access(_file.c_str(), F_OK));
}

TEST_F(GamePreferences, StoredValuesFlagsAndMissingKeys)
{
    WritePrefs("resolution = 3\ndisplay = 2\nsky = 5\nterraindetail = 2\nmusic = 1\nsoundfx = 3\n"
               "invertaxis = 0\ndifficulty = 2\ncurrentscore = 4500\ntopscore = 9000\n");
    Game game;
    testing::internal::CaptureStdout();
    game.LoadPreferences();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("archivo " + _file + " NO vacio\nmodified key:currentscore value:0\n", out);
    const GameOptions& o = game._options;
    EXPECT_EQ(3, o.resolution);
    EXPECT_EQ(1, o.display);
    EXPECT_EQ(1, o.sky);
    EXPECT_EQ(2, o.terrainDetail);
    EXPECT_EQ(1, o.fog);        // missing: -1, a flag then reads 1
    EXPECT_EQ(1, o.fpsDisplay); // missing
    EXPECT_EQ(1, o.music);
    EXPECT_EQ(3, o.soundFX);
    EXPECT_EQ(0, o.invertAxis);
    EXPECT_EQ(2, o.difficulty);
    EXPECT_EQ(0, o.currentScore);
    EXPECT_EQ(9000, o.topScore);
    EXPECT_EQ(0, std::memcmp(&game._options, &game._pendingOptions, sizeof(GameOptions)));
    EXPECT_EQ(0, game._prefs->GetValueForKey("currentscore"));
}
