// brelix-check run as a player would run it, from the build folder beside data/: the
// generated files pass, broken copies of a real level and of the real menu are told
// at the right line for the right reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/MediaFixtures.h"

namespace {

// Relative, like the data/ paths below, so the tests depend on the folder they are started from.
const char* const kChecker = "./brelix-check";

// The exit status, or -1 when the pipe could not be opened or the program did not exit normally,
// and everything it printed.
struct CheckRun {
    int _status;
    std::string _out;
};

// Runs the checker through the shell and waits for its end. The arguments go into the command line
// as they are, so a path with spaces would need quotes from the caller. Errors are joined to
// normal output, which lets the tests compare both as one text.
CheckRun Check(const std::string& arguments)
{
    CheckRun run = {-1, ""};
    FILE* pipe = popen((std::string(kChecker) + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    char chunk[4096];
    size_t n;
    // The pipe is read to its end before pclose, so that a long report cannot be cut short or
    // leave the checker waiting on a full pipe.
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        run._out.append(chunk, n);
    int status = pclose(pipe);
    run._status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The lines come without their line ends. A file that cannot be opened gives none, which the
// caller has to check.
std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Every line gets a line end, the last one too. The stream closes on return, so the file is
// complete before the checker opens it.
void Write(const std::string& path, const std::vector<std::string>& lines)
{
    std::ofstream out(path);
    for (const std::string& line : lines)
        out << line << "\n";
}

// Index of the first line holding text.
size_t Find(const std::vector<std::string>& lines, const std::string& text)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos)
            return i;
    }
    // A fatal ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // and index 0 returned.
    ADD_FAILURE() << "no line holds " << text;
    return 0;
}

// Changes one place only: the first occurrence in the first line that holds the text. The text has
// to be in the file, since line.replace throws when given npos.
void Replace(std::vector<std::string>& lines, const std::string& from, const std::string& to)
{
    std::string& line = lines[Find(lines, from)];
    line.replace(line.find(from), from.size(), to);
}

// Gives each test an empty folder of its own for broken copies and the files they name.
class Checker : public testing::Test {
protected:
    std::string _dir;
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a missing checker is told
        // once and not as a string of wrong results.
        ASSERT_EQ(0, access(kChecker, X_OK)) << "brelix-check is built beside the data set";
        _dir = MediaFixtures::MakeTempFolder();
        ASSERT_FALSE(_dir.empty());
    }
    // Removed with its contents, as the tests put files and even a data folder into it.
    void TearDown() override { std::system(("rm -rf '" + _dir + "'").c_str()); }
};

// One way to spoil a file and the report it must bring. The edit works on the lines in memory and
// may put extra files into dir. lineOf is looked up in the edited lines, so it has to be text that
// is still there afterwards.
struct BrokenCopy {
    const char* what;
    const char* original;                                  // the real file copied
    std::function<void(std::vector<std::string>&, const std::string& dir)> edit;
    const char* lineOf;                                    // the broken line holds this text after the edit ("" for none)
    const char* reason;
};

}  // namespace

TEST_F(Checker, GeneratedLevelsAndMenuPass)
{
    CheckRun run = Check("data/level1.txt data/level2.txt data/level3.txt data/menu.txt");
    EXPECT_EQ(0, run._status) << run._out;
    // The whole output is compared, so a single warning or a changed order of the files fails the
    // test too.
    EXPECT_EQ("data/level1.txt: ok\ndata/level2.txt: ok\ndata/level3.txt: ok\ndata/menu.txt: ok\n", run._out);
}

TEST_F(Checker, BrokenCopiesAreToldAtTheirLine)
{
    typedef std::vector<std::string> L;
    // Each edit has to be the first thing wrong in its copy, because only the first line of the
    // report is compared. Where a line is removed, the fault is told at the one that moved up:
    // without the texture line, detail_texture stands where texture is expected.
    const BrokenCopy cases[] = {
        {"a missing line", "data/level1.txt", [](L& l, const std::string&) { l.erase(l.begin() + Find(l, "texture = \"data/terrain/valley.jpg")); },
         "detail_texture = ", "expected texture = \"...\", found \"detail_texture = "},
        {"a misspelled key", "data/level1.txt", [](L& l, const std::string&) { Replace(l, "detail_level", "detial_level"); },
         "detial_level", "expected detail_level = <integer>"},
        {"a flag without quotes", "data/level1.txt", [](L& l, const std::string&) { Replace(l, "show_detail = \"YES\"", "show_detail = YES"); },
         "show_detail = YES", "not in double quotes"},
        {"a blank line after a group of groups", "data/level1.txt",
         [](L& l, const std::string&) { l.insert(l.begin() + Find(l, "weapons"), ""); }, "", "a blank line"},
        {"a reference written model08", "data/level1.txt", [](L& l, const std::string&) { Replace(l, "model = model01", "model = model08"); },
         "model08", "leading 0 is octal"},
        {"a missing texture", "data/level1.txt",
         [](L& l, const std::string&) { Replace(l, "data/terrain/valley.jpg", "data/terrain/nothere.jpg"); }, "nothere.jpg",
         "data/terrain/nothere.jpg: no such file"},
        {"a height map of the wrong size", "data/level1.txt",
         [](L& l, const std::string& dir) {
             // 1000 lies between 31 * 31 = 961 and 32 * 32 = 1024, so no square fits. The unnamed
             // stream closes at the end of this statement, which puts the file on disk before the
             // checker runs.
             std::ofstream(dir + "/odd.raw") << std::string(1000, 'x');
             Replace(l, "data/terrain/valley.raw", dir + "/odd.raw");
         },
         "odd.raw", "1000 bytes are not a square of samples (31 x 31 would be 961)"},
        {"a square height map unfit for the detail level", "data/level1.txt",
         [](L& l, const std::string& dir) {
             // 10000 bytes do form a square, so this copy gets past the test for one and fails on
             // its side of 100.
             std::ofstream(dir + "/square.raw") << std::string(100 * 100, 'x');
             Replace(l, "data/terrain/valley.raw", dir + "/square.raw");
         },
         "square.raw", "a side of 100 samples does not suit detail_level 2"},
        {"a height map too small for the game", "data/level1.txt",
         [](L& l, const std::string& dir) {
             // Two bytes are no square either, yet the reason expected here is the game's own
             // refusal and not the message about squares.
             std::ofstream(dir + "/tiny.raw") << "ab";
             Replace(l, "data/terrain/valley.raw", dir + "/tiny.raw");
         },
         "tiny.raw", "the game refuses it (Height map"},
        {"a picture that is none", "data/level1.txt",
         [](L& l, const std::string& dir) {
             // The name still ends in .jpg, so the refusal has to come from the contents.
             std::ofstream(dir + "/text.jpg") << "not a picture at all";
             Replace(l, "data/terrain/valleydetail.jpg", dir + "/text.jpg");
         },
         "text.jpg", "text.jpg: the game refuses it"},
        {"a GIF where a picture is named (the game takes PNG, JPEG and TGA)", "data/level1.txt",
         [](L& l, const std::string& dir) {
             // The length is given because the data holds zero bytes: without it the string would
             // end after seven of the fourteen.
             std::ofstream(dir + "/sky.jpg", std::ios::binary) << std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
             Replace(l, "data/models/trooper/skin.jpg", dir + "/sky.jpg");
         },
         "sky.jpg", "sky.jpg: the game refuses it"},
        {"a model that is none", "data/level1.txt",
         [](L& l, const std::string& dir) {
             // The first four bytes are the right ones for an MD2 file, so the refusal has to come
             // from what follows them.
             std::ofstream(dir + "/tris.md2") << "IDP2 but nothing else";
             Replace(l, "data/models/trooper/tris.md2", dir + "/tris.md2");
         },
         "tris.md2", "tris.md2: the game refuses it (Invalid MD2 file"},
        {"music that is none", "data/level1.txt",
         [](L& l, const std::string& dir) {
             std::ofstream(dir + "/song.ogg") << "no sound in here";
             Replace(l, "data/music/level1.ogg", dir + "/song.ogg");
         },
         "song.ogg", "song.ogg: the game refuses it"},
        {"a missing sky face", "data/level1.txt", [](L& l, const std::string&) { Replace(l, "data/skyvalley/Sky", "data/skyvalley/Nosky"); },
         "Nosky", "data/skyvalley/NoskyFront.jpg: no such file"},
        {"a fog colour beyond 1", "data/level1.txt", [](L& l, const std::string&) { Replace(l, "color_g = 0.800", "color_g = 1.5"); },
         "color_g", "1.5 is outside the sensible range"},
        {"an enemy of a model the file lacks", "data/level1.txt", [](L& l, const std::string&) { Replace(l, "model = model01", "model = model03"); },
         "model03", "3 is outside the sensible range"},
        {"an enemy off the terrain", "data/level1.txt", [](L& l, const std::string&) { Replace(l, "x_pos = ", "x_pos = 9999"); },
         "x_pos = 9999", "outside the sensible range"},
        {"text after the last line", "data/level1.txt", [](L& l, const std::string&) { l.push_back("extra_enemies = 3"); },
         "", "text after the last line read"},
        {"a space after a closing quote", "data/level1.txt",
         [](L& l, const std::string&) { Replace(l, "data/skyvalley/Sky\"", "data/skyvalley/Sky\" "); }, "skyvalley",
         "the line does not end with \""},
        {"a flag the game reads as NO", "data/level1.txt", [](L& l, const std::string&) { Replace(l, "play = \"YES\"", "play = \"yes\""); },
         "play = ", "reads as NO"},
        {"a blank line between menu screens", "data/menu.txt",
         [](L& l, const std::string&) { l.insert(l.begin() + Find(l, "options"), ""); }, "", "a blank line"},
        {"an unknown menu kind", "data/menu.txt", [](L& l, const std::string&) { Replace(l, "kind = \"BACK\"", "kind = \"BAKC\""); },
         "BAKC", "a kind the menu does not know"},
        {"a kind written with another key", "data/menu.txt", [](L& l, const std::string&) { Replace(l, "kind = \"BACK\"", "knid = \"BACK\""); },
         "knid", "expected kind = \"...\""},
        {"a submenu to no screen", "data/menu.txt", [](L& l, const std::string&) { Replace(l, "submenu = menu2", "submenu = menu0"); },
         "menu0", "no screen"},
        {"a chooser with a value too few", "data/menu.txt",
         [](L& l, const std::string&) { Replace(l, "{\"Easy\",\"Normal\",\"Hard\"}", "{\"Easy\",\"Hard\"}"); }, "",
         "offers 2 values, the game knows 3"},
    };
    for (const BrokenCopy& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = Lines(c.original);
        // The edits index into the lines, so an empty list must not reach them.
        ASSERT_FALSE(lines.empty());
        // Kept to find the changed line for the cases that name no text of their own.
        std::vector<std::string> before = lines;
        c.edit(lines, _dir);
        // Every case writes over the same file, so nothing of the last one remains.
        std::string copy = _dir + "/broken.txt";
        Write(copy, lines);
        CheckRun run = Check(copy);
        // Status 1 stands for a fault in a file; the command line test below expects 2 when the
        // arguments themselves are wrong.
        EXPECT_EQ(1, run._status) << run._out;
        // The first line told is the broken one, with its reason.
        std::string first = run._out.substr(0, run._out.find('\n'));
        // Builds the start of the report, path:line:, with lines counted from 1 while Find counts
        // from 0.
        std::string where = copy + ":";
        if (c.lineOf[0]) {
            where += std::to_string(Find(lines, c.lineOf) + 1) + ":";
        } else {
            // The line the edit added or changed.
            size_t at = 0;
            while (at < lines.size() && at < before.size() && lines[at] == before[at])
                ++at;
            // The report on a chooser's number of values carries no line number, so for that case
            // only the path is expected.
            if (std::string(c.reason).find("offers") == std::string::npos)
                where += std::to_string(at + 1) + ":";
        }
        EXPECT_EQ(0u, first.find(where + " ")) << first;
        EXPECT_NE(std::string::npos, first.find(c.reason)) << first;
    }
}

TEST_F(Checker, CommandLine)
{
    // No file named at all: the usage text and status 2.
    CheckRun none = Check("");
    EXPECT_EQ(2, none._status);
    EXPECT_NE(std::string::npos, none._out.find("usage: brelix-check [--data DIR] FILE..."));
    // The option without its folder also counts as a wrong command line.
    CheckRun noData = Check("--data");
    EXPECT_EQ(2, noData._status);
    CheckRun badData = Check("--data " + _dir + "/none data/level1.txt");
    EXPECT_EQ(2, badData._status);
    EXPECT_NE(std::string::npos, badData._out.find("cannot enter " + _dir + "/none"));
    // From elsewhere, the named files are looked for beside the data set given.
    std::system(("mkdir -p '" + _dir + "/data' && cp data/level1.txt '" + _dir + "/data/'").c_str());
    // The option takes the folder that holds data/, not data/ itself. The level was copied alone,
    // so it can pass only if its pictures, models and music are found through the folder given.
    CheckRun moved = Check("--data . " + _dir + "/data/level1.txt");
    EXPECT_EQ(0, moved._status) << moved._out;
    // The other way round: this data folder holds nothing but the level, so its height map is
    // missing. The folder itself can be entered, which makes it a fault of the file, with status
    // 1, and not of the command line.
    CheckRun astray = Check("--data " + _dir + " data/level1.txt");
    EXPECT_EQ(1, astray._status);
    EXPECT_NE(std::string::npos, astray._out.find("data/terrain/valley.raw: no such file")) << astray._out;
    // A folder or a missing file given as FILE is told by its path alone, as there is no line to
    // point to. The full output is compared, so nothing more may follow.
    CheckRun folder = Check(_dir);
    EXPECT_EQ(1, folder._status);
    EXPECT_EQ(_dir + ": is no file\n", folder._out);
    CheckRun missing = Check(_dir + "/nothing.txt");
    EXPECT_EQ(1, missing._status);
    EXPECT_EQ(_dir + "/nothing.txt: cannot be opened\n", missing._out);
}
