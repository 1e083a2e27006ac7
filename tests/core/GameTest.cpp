/*
 * Loads preferences from a scratch folder and checks what LoadPreferences makes of them: the
 * printed trace, the range of each option, the new player flag and the pending copy. WritePrefs
 * has to run before the load; the first test leaves it out and so gets the first run. Fields lets
 * the tables compare the first twelve ints of the record by index.
 */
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
    // Both refer to members of _scratch, so _scratch has to stay declared above them: members are
    // initialised in the order of declaration.
    const std::string& _base = _scratch._config;
    const std::string& _file = _scratch._file;

    void SetUp() override { ASSERT_TRUE(_scratch.Made()); }
    void WritePrefs(const std::string& text)
    {
        // The folders come first, since a file stream does not create them. A failed ASSERT here
        // ends only this helper, and the calling test goes on.
        ASSERT_TRUE(PreferencesFolder::MakeFolders(_scratch._folder.c_str()));
        std::ofstream(_file.c_str()) << text;
    }
};

// Reads the record as an int array in the order of the keys: 0 is resolution, 10 currentscore, 11
// topscore. A field inserted between them would shift the tables.
const int* Fields(const GameOptions& options)
{
    return &options.resolution;
}

} // namespace

// A missing file is reported as empty, and each key is then created with its default. currentscore
// shows up twice because loading also sets it to 0 after the keys have been made.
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
    EXPECT_EQ(1, game._newPlayer) << "no file: a new player";
}

// Values out of range go to the nearer end: display -2147483648 to 0, soundfx to 3, difficulty to
// 2. The hexadecimal and octal entries both spell 2147483647 and end at 1. A stored -1 gives 0,
// unlike a missing flag, which gives 1 in the next test.
TEST_F(GamePreferences, HostileValuesReachTheOptionsInRange)
{
    WritePrefs("resolution = 2147483647\ndisplay = -2147483648\nsky = -1\nterraindetail = 0x7fffffff\n"
               "fog = 017777777777\nfpsdisplay = 2\nmusic = -2147483648\nsoundfx = 2147483647\n"
               "invertaxis = -7\ndifficulty = 2147483647\ncurrentscore = -5\ntopscore = 77\n");
    Game game;
    testing::internal::CaptureStdout();
    game.LoadPreferences();
    // Ends the capture and drops the text; this test looks at the values alone.
    testing::internal::GetCapturedStdout();
    const GameOptions& o = game._options;
    // The resolution waits for the mode list, which clamps it.
    const int expected[12] = {2147483647, 0, 0, 1, 1, 1, 0, 3, 0, 2, 0, 77};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(expected[i], Fields(o)[i]) << "field " << i;
    // What the level makes of them stays small: at most three times the extra enemies, a real volume.
    EXPECT_EQ(3, o.difficulty + 1);
    EXPECT_FLOAT_EQ(0.75f, (3 - o.music) * 0.25f);
}

// Values within range load without a trace line. The stored currentscore of 4500 is set to 0 by
// the load, while topscore keeps its 9000.
TEST_F(GamePreferences, StoredValuesFlagsAndMissingKeys)
{
    WritePrefs("resolution = 3\ndisplay = 2\nsky = 5\nterraindetail = 2\nmusic = 1\nsoundfx = 3\n"
               "invertaxis = 0\ndifficulty = 2\ncurrentscore = 4500\ntopscore = 9000\n");
    Game game;
    testing::internal::CaptureStdout();
    game.LoadPreferences();
    std::string out = testing::internal::GetCapturedStdout();
    // Values beyond what their choosers offer are corrected as they are read.
    EXPECT_EQ("archivo " + _file + " NO vacio\n"
              "corrected key:display value:1 (was 2)\n"
              "corrected key:sky value:1 (was 5)\n"
              "corrected key:terraindetail value:1 (was 2)\n"
              "modified key:currentscore value:0\n",
              out);
    EXPECT_EQ(0, game._newPlayer) << "a file: not a new player";
    const GameOptions& o = game._options;
    EXPECT_EQ(3, o.resolution);
    EXPECT_EQ(1, o.display);
    EXPECT_EQ(1, o.sky);
    EXPECT_EQ(1, o.terrainDetail);
    EXPECT_EQ(1, o.fog);        // missing: -1, a flag then reads 1
    EXPECT_EQ(1, o.fpsDisplay); // missing
    EXPECT_EQ(1, o.music);
    EXPECT_EQ(3, o.soundFX);
    EXPECT_EQ(0, o.invertAxis);
    EXPECT_EQ(2, o.difficulty);
    EXPECT_EQ(0, o.currentScore);
    EXPECT_EQ(9000, o.topScore);
    // Compares the records byte by byte, including the field after topscore that the twelve-entry
    // tables do not reach.
    EXPECT_EQ(0, std::memcmp(&game._options, &game._pendingOptions, sizeof(GameOptions)));
    // The score is reset in the stored key as well as in the option, so the 4500 is gone from
    // both.
    EXPECT_EQ(0, game._prefs->GetValueForKey("currentscore"));
}
