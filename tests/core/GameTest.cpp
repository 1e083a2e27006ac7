#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/Game.h"
#include "fileio/KeyPreferences.h"
#include "fileio/PreferencesFolder.h"

namespace {

class GamePreferences : public testing::Test {
protected:
    void SetUp() override
    {
        const char* scratch = std::getenv("BRELIX_TEST_SCRATCH");
        std::string base = std::string(scratch ? scratch : "/tmp") + "/gameXXXXXX";
        ASSERT_NE(mkdtemp(&base[0]), nullptr);
        _base = base;
        const char* old = std::getenv("XDG_CONFIG_HOME");
        _hadOld = old != nullptr;
        if (old)
            _old = old;
        setenv("XDG_CONFIG_HOME", _base.c_str(), 1);
        _file = _base + "/brelix/Brelix3.pref";
    }
    void TearDown() override
    {
        if (_hadOld)
            setenv("XDG_CONFIG_HOME", _old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::string command = "rm -rf '" + _base + "'";
        if (std::system(command.c_str()) != 0)
            ADD_FAILURE() << "could not remove " << _base;
    }
    void WritePrefs(const std::string& text)
    {
        ASSERT_TRUE(PreferencesFolder::MakeFolders((_base + "/brelix").c_str()));
        std::ofstream(_file.c_str()) << text;
    }
    std::string _base, _file, _old;
    bool _hadOld = false;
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
