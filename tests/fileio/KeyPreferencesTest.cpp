/*
 * Takes the preferences store from text to file and back: parsing lines of key and value,
 * correcting values when they are read, changing them and replacing the file on save, then finding
 * and making the folder it lives in. The parser is fed strings in memory through Parse and
 * Describe, while the fixture gives the file tests a config folder of their own. Load has to come
 * before Save, and a Load that finds no file is enough for that. Several tests compare console
 * messages in full, so the store's exact wording matters here.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "fileio/KeyPreferences.h"
#include "support/FileBytes.h"
#include "support/ScratchConfig.h"
#include "fileio/PreferencesFolder.h"

namespace {

// Every test gets its own XDG_CONFIG_HOME (not yet existing) under a scratch folder.
class PreferencesFixture : public testing::Test {
protected:
    // Declared first because members are built in this order and the references below bind to its
    // strings.
    ScratchConfig _scratch{"prefs", "config"};
    const std::string& _base = _scratch._base;
    const std::string& _config = _scratch._config;
    const std::string& _folder = _scratch._folder;
    const std::string& _file = _scratch._file;

    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // scratch folder.
    void SetUp() override { ASSERT_TRUE(_scratch.Made()); }
};

// ParseEntries returns the number of lines it skipped and puts the entries in the vector. Passing
// the size lets a text with a NUL inside reach it whole.
std::vector<KeyPreferences::tKeyValuePair> Parse(const std::string& text, int* skipped = nullptr)
{
    std::vector<KeyPreferences::tKeyValuePair> pairs;
    int count = KeyPreferences::ParseEntries(text.data(), text.size(), pairs);
    if (skipped)
        *skipped = count;
    return pairs;
}

// Writes the pairs in their stored order, duplicates included, so that one string comparison
// covers keys, values, order and count, as in a=8;b=31;.
std::string Describe(const std::vector<KeyPreferences::tKeyValuePair>& pairs)
{
    std::string text;
    for (const auto& p : pairs)
        text += std::string(p.key) + "=" + std::to_string(p.value) + ";";
    return text;
}

} // namespace

TEST(KeyPreferencesParse, ReadsEntriesAndSkipsBadLines)
{
    struct Case {
        const char* name;
        // A std::string, so that the last row can carry its NUL: the literal is given with its
        // length of 14, 8 bytes for the first line and 6 for the second.
        std::string text;
        std::string entries;
        int skipped;
    };
    // Values follow the C prefixes, so 010 is 8 and 0x1f is 31. An = needs blanks around it, and
    // blank lines do not count as skipped. A key of 255 characters is the longest accepted; one of
    // 256 loses its whole line instead of being cut, and a number too big for an int is dropped in
    // the same way.
    const Case cases[] = {
        {"two lines", "sky = 1\nfog = 0\n", "sky=1;fog=0;", 0},
        {"empty file", "", "", 0},
        {"only whitespace", " \n\n\t \n", "", 0},
        {"no final line feed, trailing blanks", "sky = 1\n\n  ", "sky=1;", 0},
        {"duplicate keys kept", "sky = 1\nsky = 2\n", "sky=1;sky=2;", 0},
        {"octal and hexadecimal", "a = 010\nb = 0x1f\nc = -7\nd = +3\n", "a=8;b=31;c=-7;d=3;", 0},
        {"no spaces round =", "a=5\n", "", 1},
        {"spaces and tabs round =", "a \t=\t 5\n", "a=5;", 0},
        {"garbage line between good ones", "a = 1\nthis is not\nb = 2\n", "a=1;b=2;", 1},
        {"key without value at the end", "a = 1\nb =", "a=1;", 1},
        {"value not a number", "a = x\nb = 2\n", "b=2;", 1},
        {"no key", "= 5\nb = 2\n", "b=2;", 1},
        {"key of 255 characters", std::string(255, 'k') + " = 4\n", std::string(255, 'k') + "=4;", 0},
        {"key of 256 characters", std::string(256, 'k') + " = 4\nb = 2\n", "b=2;", 1},
        {"key of 1000 characters", std::string(1000, 'k') + " = 4\nb = 2\n", "b=2;", 1},
        {"value beyond an int", "a = 99999999999\nb = 2\n", "b=2;", 1},
        {"smallest int", "a = -2147483648\n", "a=-2147483648;", 0},
        {"NUL inside a key", std::string("a\0b = 1\nc = 2\n", 14), "c=2;", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value no count can have, so a count that was not passed on would show.
        int skipped = -1;
        EXPECT_EQ(c.entries, Describe(Parse(c.text, &skipped)));
        EXPECT_EQ(c.skipped, skipped);
    }
}

TEST_F(PreferencesFixture, MissingFileThenSaveAndReadBack)
{
    KeyPreferences prefs;
    testing::internal::CaptureStdout();
    // The answer is false for a missing file, but the store now has its path and can be changed
    // and saved.
    EXPECT_FALSE(prefs.Load("Brelix3.pref"));
    prefs.SetValueForKey("resolution", 1);
    prefs.SetValueForKey("display", 0);
    // Setting a key again changes its pair in place and prints "modified"; that is why two pairs
    // are expected after three calls.
    prefs.SetValueForKey("resolution", 3);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("archivo " + _file + " vacio\n"
              "new key:resolution value:1\n"
              "new key:display value:0\n"
              "modified key:resolution value:3\n",
              out);
    EXPECT_TRUE(prefs._pairs.size() == 2);

    struct stat info;
    // Checked before the first Save, so it must be Load that makes the folder. The mask leaves
    // only the permission bits: access for the user and nobody else.
    ASSERT_EQ(0, stat(_folder.c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777u);

    ASSERT_TRUE(prefs.Save());
    // Entries are written in the order they were first set, so resolution stays ahead of display
    // although it was changed last.
    EXPECT_EQ("resolution = 3\ndisplay = 0\n", ReadFileText(_file));
    // A second save must give the same text, not add to it.
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ("resolution = 3\ndisplay = 0\n", ReadFileText(_file));

    KeyPreferences again;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(again.Load("Brelix3.pref"));
    EXPECT_EQ("archivo " + _file + " NO vacio\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(3, again.GetValueForKey("resolution"));
    EXPECT_EQ(0, again.GetValueForKey("display"));
    // A key that is not there reads as -1, which looks the same as a stored -1.
    EXPECT_EQ(-1, again.GetValueForKey("music"));
}

TEST_F(PreferencesFixture, ValuesOutsideTheirChooserAreCorrectedWhenRead)
{
    struct Case {
        const char* line;
        // An outside value goes to the nearest end of its range: difficulty 2147483647 becomes 2
        // and -2147483648 becomes 0.
        int value;       // as read
        bool corrected;  // said on standard output
    } cases[] = {
        {"difficulty = 2147483647", 2, true},  {"difficulty = -2147483648", 0, true},
        {"difficulty = 2", 2, false},          {"difficulty = 0", 0, false},
        {"music = -1", 0, true},               {"music = 0x7fffffff", 3, true},
        {"music = 3", 3, false},               {"soundfx = 4", 3, true},
        {"soundfx = 03", 3, false},            {"sky = 1", 1, false},
        {"sky = 2", 1, true},                  {"fog = -1", 0, true},
        {"display = 99", 1, true},             {"fpsdisplay = -99", 0, true},
        {"invertaxis = 1", 1, false},          {"terraindetail = 7", 1, true},
        // Keys without a chooser of fixed size keep what the player wrote.
        {"resolution = 2147483647", 2147483647, false}, {"topscore = -3", -3, false},
        {"keys = 12345", 12345, false},         {"unknown = -9", -9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // From the second row on the folder exists already, and MakeFolders must accept that.
        ASSERT_TRUE(PreferencesFolder::MakeFolders(_folder.c_str()));
        WriteFileText(_file, std::string(c.line) + "\n");
        KeyPreferences prefs;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(prefs.Load("Brelix3.pref"));
        std::string out = testing::internal::GetCapturedStdout();
        // Copies the characters up to the first blank, giving "music" for "music = -1". Each row
        // needs that blank, because strchr returns null without one.
        std::string key(c.line, std::strchr(c.line, ' '));
        EXPECT_EQ(c.value, prefs.GetValueForKey(key.c_str()));
        std::string said = "corrected key:" + key + " value:" + std::to_string(c.value);
        // Works in both directions: a value within its range must not be reported as corrected.
        EXPECT_EQ(c.corrected, out.find(said) != std::string::npos) << out;
        // The correction is what a save writes back; an untouched value is saved as it was.
        ASSERT_TRUE(prefs.Save());
        // Values are saved in plain decimal, so soundfx = 03 comes back as soundfx = 3.
        EXPECT_EQ(key + " = " + std::to_string(c.value) + "\n", ReadFileText(_file));
    }
}

TEST_F(PreferencesFixture, DuplicatesUseTheLastAndAreWrittenBack)
{
    // Keys without a chooser range, so that every value is kept as written.
    ASSERT_TRUE(PreferencesFolder::MakeFolders(_folder.c_str()));
    WriteFileText(_file, "topscore = 1\nkeys = 010\ntopscore = 2\n");
    KeyPreferences prefs;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(prefs.Load("Brelix3.pref"));
    // Index 2 is the third pair, the last topscore. Reading and setting both use it, so the first
    // one still says 1 in the file written at the end.
    EXPECT_EQ(2, prefs.GetIndexForKey("topscore"));
    EXPECT_EQ(2, prefs.GetValueForKey("topscore"));
    EXPECT_EQ(8, prefs.GetValueForKey("keys"));
    prefs.SetValueForKey("topscore", 5);
    prefs.SetValueForKey("music", 2);
    EXPECT_EQ("archivo " + _file + " NO vacio\n"
              "modified key:topscore value:5\n"
              "new key:music value:2\n",
              testing::internal::GetCapturedStdout());
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ("topscore = 1\nkeys = 8\ntopscore = 5\nmusic = 2\n", ReadFileText(_file));
}

TEST_F(PreferencesFixture, OverlongKeyIsSkippedWithAMessage)
{
    ASSERT_TRUE(PreferencesFolder::MakeFolders(_folder.c_str()));
    WriteFileText(_file, std::string(1000, 'x') + " = 1\nsky = 1\n");
    KeyPreferences prefs;
    testing::internal::CaptureStdout();
    // The usual load message goes to standard output and the one on the skipped line to standard
    // error, so each is captured by itself.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(prefs.Load("Brelix3.pref"));
    testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    // Only the path is looked for, which leaves the wording of the message free.
    EXPECT_NE(std::string::npos, err.find(_file));
    ASSERT_EQ(1u, prefs._pairs.size());
    EXPECT_EQ(1, prefs.GetValueForKey("sky"));
}

TEST_F(PreferencesFixture, SaveReplacesTheFileInsteadOfRewritingIt)
{
    ASSERT_TRUE(PreferencesFolder::MakeFolders(_folder.c_str()));
    WriteFileText(_file, "sky = 1\n");
    // A second name for the old file: rewriting it in place would change this one too.
    std::string link = _base + "/old.pref";
    // The :: is needed because the local string link hides the function of that name.
    ASSERT_EQ(0, ::link(_file.c_str(), link.c_str()));
    KeyPreferences prefs;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(prefs.Load("Brelix3.pref"));
    prefs.SetValueForKey("sky", 0);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ("sky = 0\n", ReadFileText(_file));
    // The old contents survive under the second name, so Save must have put a new file in place of
    // the old one.
    EXPECT_EQ("sky = 1\n", ReadFileText(link));
    // A temporary file left by the save would appear in this list.
    EXPECT_EQ(std::vector<std::string>{"Brelix3.pref"}, FolderEntries(_folder));
}

TEST_F(PreferencesFixture, SaveRefusals)
{
    // Without a Load there is no path to write to, so Save refuses and says so.
    KeyPreferences notLoaded;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(notLoaded.Save());
    EXPECT_EQ("Error: Archivo de preferencias no cargado - Imposible guardar cambios\n",
              testing::internal::GetCapturedStderr());

    KeyPreferences prefs;
    testing::internal::CaptureStdout();
    // Answers false for the missing file, which is expected; the call is here to set the path
    // replaced below.
    prefs.Load("Brelix3.pref");
    prefs.SetValueForKey("sky", 1);
    testing::internal::GetCapturedStdout();
    // The folder vanishes under the store: nothing can be written.
    prefs._path = _base + "/gone/Brelix3.pref";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ("Error: No se puede escribir el archivo " + prefs._path + "\n", testing::internal::GetCapturedStderr());
    // A failed save drops nothing from memory.
    EXPECT_EQ(1u, prefs._pairs.size());
}

TEST(PreferencesFolder, ComposesTheXdgPath)
{
    struct Case {
        const char* xdg;
        const char* home;
        bool ok;
        const char* folder;
    };
    // An absolute XDG_CONFIG_HOME comes first; one that is missing, empty or relative gives way to
    // .config under the home, which must be absolute as well. A slash at the end is not doubled.
    const Case cases[] = {
        {"/x/cfg", "/home/u", true, "/x/cfg/brelix"},
        {"/x/cfg/", "/home/u", true, "/x/cfg/brelix"},
        {nullptr, "/home/u", true, "/home/u/.config/brelix"},
        {"", "/home/u/", true, "/home/u/.config/brelix"},
        {"relative/cfg", "/home/u", true, "/home/u/.config/brelix"},
        {"/", nullptr, true, "/brelix"},
        {nullptr, "/", true, "/.config/brelix"},
        {nullptr, nullptr, false, ""},
        {nullptr, "relative", false, ""},
    };
    for (const Case& c : cases) {
        // Building a std::string from a null pointer is undefined, so null values are replaced by
        // a word for the trace.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(null)") + " " + (c.home ? c.home : "(null)"));
        char folder[512] = "";
        EXPECT_EQ(c.ok, PreferencesFolder::Compose(c.xdg, c.home, folder, sizeof folder));
        if (c.ok) {
            EXPECT_STREQ(c.folder, folder);
        }
    }
    // The result would be /long/enough/path/brelix, 24 characters and a NUL; with room for 12 the
    // call must fail instead of cutting the path.
    char small[12];
    EXPECT_FALSE(PreferencesFolder::Compose("/long/enough/path", nullptr, small, sizeof small));
}

// A playback pins its scratch folder: Find gives it, made if missing, whatever
// XDG_CONFIG_HOME says, and one that cannot be made fails rather than falling back on the
// player's own folder.
TEST_F(PreferencesFixture, APinnedFolderWinsAndIsNeverPassedOver)
{
    struct Case {
        std::string pinned;
        bool found;
    };
    const Case cases[] = {
        {_base + "/playback/brelix", true},
        {_file + "/inside-a-file", false},
    };
    // The file written next has two uses: the second case pins a folder below it, which cannot be
    // made, and its text shows at the end that the player's own file was left alone.
    ASSERT_TRUE(PreferencesFolder::MakeFolders(_folder.c_str()));
    WriteFileText(_file, "fog = 1\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pinned);
        PreferencesFolder::_pinned = c.pinned;
        char folder[512] = "";
        bool found = PreferencesFolder::Find(folder, sizeof folder);
        // _pinned is static and would outlast this test, so it is cleared straight after the call.
        PreferencesFolder::_pinned.clear();
        EXPECT_EQ(c.found, found);
        if (c.found) {
            EXPECT_EQ(c.pinned, folder);
        }
        // Holds for both cases: a Find that failed must not leave the player's folder in the
        // buffer either.
        EXPECT_NE(_folder, folder);
    }
    EXPECT_EQ("fog = 1\n", ReadFileText(_file));
}

TEST_F(PreferencesFixture, FindCreatesTheFolderForTheUserAlone)
{
    char folder[512];
    // Neither the config folder nor the one inside it exists yet, so Find has to make both levels.
    ASSERT_TRUE(PreferencesFolder::Find(folder, sizeof folder));
    EXPECT_EQ(_folder, folder);
    struct stat info;
    ASSERT_EQ(0, stat(_config.c_str(), &info));
    // The config folder made on the way gets the same private mode as the last one.
    EXPECT_EQ(0700u, info.st_mode & 0777u);
    ASSERT_EQ(0, stat(_folder.c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(0700u, info.st_mode & 0777u);
}
