// Hostile copies of a shipped level, each in a data set of its own: the game's loader and
// brelix-check refuse the same copies, each naming the level file, and both take the
// sound copy. The checker runs from the build folder, so it must look for the files a
// level names in the copy that holds it.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/Screen.h"
#include "level/GameLevel.h"
#include "support/GLWindow.h"
#include "support/MediaFixtures.h"

namespace {

// Runs the command through the shell and returns what it prints, stderr merged into stdout. If
// popen fails, the result is empty and *status keeps the caller's value, so callers set it first
// to something no check accepts.
std::string RunCommand(const std::string& command, int* status)
{
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return out;
    // The pipe is read to its end before pclose. A child with much to say would otherwise block on
    // a full pipe or die writing to a closed one.
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.append(chunk, n);
    // pclose gives a wait status, not an exit code, so it is unpacked below. A child ended by a
    // signal counts as -1, or as 128 and more when the shell reports it; neither passes for the 1
    // of a refusal.
    int raw = pclose(pipe);
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// Fills the folder `to` with one symbolic link for each entry of `from`. It does not descend: a
// subfolder becomes a single link to the original folder, so anything written below that link
// would land in the original. `from` should be absolute, since a relative link target is looked up
// from the link's own folder.
void LinkEntries(const std::string& from, const std::string& to)
{
    mkdir(to.c_str(), 0755);
    DIR* dir = opendir(from.c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            symlink((from + "/" + name).c_str(), (to + "/" + name).c_str());
    }
    closedir(dir);
}

// One row of the test: an edit on a fresh copy and the words the checker must then say. The edit
// may change the text, the files or both, as the missing sky face does.
struct Hostile {
    const char* what;
    // Changes the copy: the level's text, and files under data/ (`data` is its path).
    std::function<void(std::string& level, const std::string& data)> edit;
    const char* told;  // in the checker's report; "" for the sound copy
};

// Changes the first occurrence only. With from "x_pos = " and to "x_pos = nan", a line "x_pos =
// 12.5" becomes "x_pos = nan" and its newline stays. A `from` that is not in the text fails the
// test, so a change to the shipped level cannot quietly turn a hostile copy into a sound one.
// `from` must not be empty, because back() is called on it.
void Replace(std::string& text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    if (at == std::string::npos)
        ADD_FAILURE() << "no " << from;
    else if (from.back() == ' ')  // a key alone stands for its first line whatever the value
        text.replace(at, text.find('\n', at) - at, to);
    else
        text.replace(at, from.size(), to);
}

// The level text as a thing other than a regular file.
void Instead(const std::string& data, const std::function<int(const char*)>& make)
{
    std::string path = data + "/level1.txt";
    // The path has to be free: mkdir, mkfifo and symlink all refuse a name that exists. All three
    // return 0 on success, so one check serves them.
    unlink(path.c_str());
    EXPECT_EQ(0, make(path.c_str()));
}

// Holds the folders and the loader's arguments for the test. The working folder is shared by the
// whole process, so SetUp notes it in _build and TearDown goes back there whatever the test did.
class HostileLevels : public testing::Test {
protected:
    std::string _build;
    std::string _scratch;
    Screen _screen;
    GameLevel::GameOptions _options;

    void SetUp() override
    {
        char here[4096];
        ASSERT_TRUE(getcwd(here, sizeof here));
        // Kept as an absolute path, because links, the checker's command and the way back are
        // built from it while the working folder changes.
        _build = here;
        ASSERT_EQ(0, access("brelix-check", X_OK)) << "run from the build folder";
        _scratch = MediaFixtures::MakeTempFolder();
        ASSERT_FALSE(_scratch.empty());
        // Every option is zero, so each Load starts from the same settings.
        std::memset(&_options, 0, sizeof(_options));
        GLWindow::Fit(_screen);
    }
    void TearDown() override
    {
        // A failed assertion can leave the process inside a copy, so the way back comes before the
        // deletion. rm -rf removes the links themselves and does not follow them, which leaves the
        // build's data as it was.
        if (chdir(_build.c_str()) != 0)
            ADD_FAILURE() << "back to " << _build;
        std::system(("rm -rf '" + _scratch + "'").c_str());
    }

    // A data set of links to the build's, with its own level 1 and terrain folder.
    std::string MakeCopy(const std::string& name, const Hostile& hostile)
    {
        std::string copy = _scratch + "/" + name;
        std::string data = copy + "/data";
        mkdir(copy.c_str(), 0755);
        LinkEntries(_build + "/data", data);
        // Both names are links to the build's data at this point. They go before anything is
        // written, or the edits would pass through them into the shipped level and its terrain.
        unlink((data + "/level1.txt").c_str());
        unlink((data + "/terrain").c_str());
        // The terrain folder is now a real one holding links, so a case can swap valley.raw alone
        // and keep the rest.
        LinkEntries(_build + "/data/terrain", data + "/terrain");
        mkdir((data + "/hostile").c_str(), 0755);
        std::ifstream in(_build + "/data/level1.txt");
        std::stringstream text;
        text << in.rdbuf();
        std::string level = text.str();
        hostile.edit(level, data);
        // A case may already have put a folder, a FIFO or a link in the level's place, and then
        // the text is not written: opening the FIFO for writing would wait for a reader, and the
        // link would lead the text elsewhere. lstat looks at the name itself without opening or
        // following it.
        struct stat st;
        if (lstat((data + "/level1.txt").c_str(), &st) != 0)
            MediaFixtures::WriteText(data + "/level1.txt", level);
        return copy;
    }
};

}  // namespace

TEST_F(HostileLevels, TheLoaderAndTheCheckerRefuseTheSameCopies)
{
    typedef std::string S;
    // The huge numbers are chosen to look right once cut to 32 bits: 4294968571 is 2^32 + 1275,
    // the shipped height, and 4294967297 is 2^32 + 1, which would name model 1. A reader that
    // wraps would accept them.
    const Hostile cases[] = {
        {"the sound copy", [](S&, const S&) {}, ""},
        {"an empty level file", [](S& l, const S&) { l.clear(); }, "no number here"},
        {"a cut level file", [](S& l, const S&) { l.erase(l.size() / 2); }, "no number here"},
        {"a level file that is a folder", [](S&, const S& d) { Instead(d, [](const char* p) { return mkdir(p, 0755); }); },
         "is no file"},
        {"a level file that is a FIFO", [](S&, const S& d) { Instead(d, [](const char* p) { return mkfifo(p, 0644); }); },
         "is no file"},
        {"a level file linked to /dev/zero",
         [](S&, const S& d) { Instead(d, [](const char* p) { return symlink("/dev/zero", p); }); }, "is no file"},
        {"a level file of 2 MB", [](S& l, const S&) { l += std::string(2 << 20, ' '); }, "more than a level"},
        {"a line of 64 kB", [](S& l, const S&) { Replace(l, "valley.jpg\"", "valley.jpg" + S(64 << 10, 'x') + "\""); },
         "is longer than 1024 characters"},
        {"detail_level 0", [](S& l, const S&) { Replace(l, "detail_level = 2", "detail_level = 0"); }, "detail_level"},
        {"detail_level 3", [](S& l, const S&) { Replace(l, "detail_level = 2", "detail_level = 3"); }, "1, 2, 4 or 8 only"},
        {"detail_level -4", [](S& l, const S&) { Replace(l, "detail_level = 2", "detail_level = -4"); }, "detail_level"},
        {"detail_level INT_MAX", [](S& l, const S&) { Replace(l, "detail_level = 2", "detail_level = 2147483647"); },
         "detail_level"},
        {"size 0", [](S& l, const S&) { Replace(l, "size = 5140", "size = 0"); }, "size = 0"},
        {"size negative", [](S& l, const S&) { Replace(l, "size = 5140", "size = -5140"); }, "size = -5140"},
        {"size INT_MAX", [](S& l, const S&) { Replace(l, "size = 5140", "size = 2147483647"); }, "size = 2147483647"},
        {"height 0", [](S& l, const S&) { Replace(l, "height = 1275", "height = 0"); }, "height = 0"},
        {"height negative", [](S& l, const S&) { Replace(l, "height = 1275", "height = -1275"); }, "height = -1275"},
        {"height beyond an int", [](S& l, const S&) { Replace(l, "height = 1275", "height = 4294968571"); },
         "larger than an int"},
        {"a position NaN", [](S& l, const S&) { Replace(l, "x_pos = ", "x_pos = nan"); }, "x_pos = nan"},
        {"a position inf", [](S& l, const S&) { Replace(l, "y_pos = ", "y_pos = inf"); }, "y_pos = inf"},
        {"a position 1e38", [](S& l, const S&) { Replace(l, "x_pos = ", "x_pos = 1e38"); }, "x_pos = 1e+38"},
        {"a position -1e38", [](S& l, const S&) { Replace(l, "y_pos = ", "y_pos = -1e38"); }, "y_pos = -1e+38"},
        {"fog NaN", [](S& l, const S&) { Replace(l, "density = 0.00030", "density = nan"); }, "density = nan"},
        {"fog colour inf", [](S& l, const S&) { Replace(l, "color_g = 0.800", "color_g = inf"); }, "color_g = inf"},
        {"fog colour -1e38", [](S& l, const S&) { Replace(l, "color_b = 0.880", "color_b = -1e38"); }, "color_b"},
        {"model4294967297", [](S& l, const S&) { Replace(l, "model = model01", "model = model4294967297"); },
         "larger than an int"},
        {"a model the file lacks", [](S& l, const S&) { Replace(l, "model = model01", "model = model03"); },
         "3 is outside"},
        {"extra_enemies 4294967297", [](S& l, const S&) { Replace(l, "extra_enemies = 2", "extra_enemies = 4294967297"); },
         "larger than an int"},
        {"no models but extra enemies",
         [](S& l, const S&) {
             // Keeps the text up to the models and the weapons block, and empties models and
             // enemies. With no enemy left to name a model, the five extra ones are all that needs
             // one.
             l = l.substr(0, l.find("models\n{\n")) + "models\n{\n}\n" +
                 l.substr(l.find("weapons\n{\n"), l.find("enemies\n{\n") - l.find("weapons\n{\n")) + "enemies\n{\n}\n" +
                 "extra_enemies = 5\n";
         },
         "extra enemies take model 1"},
        // The level's text as shipped: only the copy's own height map is wrong.
        {"the copy's height map of the wrong size",
         [](S&, const S& d) {
             // valley.raw is still a link to the build's file, so it is removed before the new one
             // is written. 1000 lies between 31 * 31 = 961 and 32 * 32 = 1024.
             unlink((d + "/terrain/valley.raw").c_str());
             MediaFixtures::WriteFile(d + "/terrain/valley.raw", MediaFixtures::Bytes(1000, 1));
         },
         "1000 bytes are not a square"},
        {"a height map of a side detail_level 2 does not divide",
         [](S&, const S& d) {
             // 65536 bytes do make a square, so this copy gets past the rule above and fails on
             // the next: the side less one is 255, which 2 does not divide.
             unlink((d + "/terrain/valley.raw").c_str());
             MediaFixtures::WriteFile(d + "/terrain/valley.raw", MediaFixtures::Bytes(256 * 256, 1));
         },
         "does not suit detail_level 2"},
        {"an empty height map",
         [](S&, const S& d) {
             unlink((d + "/terrain/valley.raw").c_str());
             MediaFixtures::WriteText(d + "/terrain/valley.raw", "");
         },
         "Height map of 0 bytes"},
        {"a height map that is a folder",
         [](S&, const S& d) {
             unlink((d + "/terrain/valley.raw").c_str());
             mkdir((d + "/terrain/valley.raw").c_str(), 0755);
         },
         "a folder, not a height map"},
        {"a height map linked to /dev/zero",
         [](S&, const S& d) {
             // /dev/zero has no end, so a reader that waits for one would never return.
             unlink((d + "/terrain/valley.raw").c_str());
             symlink("/dev/zero", (d + "/terrain/valley.raw").c_str());
         },
         "a device, not a height map"},
        {"a missing sky face",
         [](S& l, const S& d) {
             // Five faces are linked and Bottom is left out, then the level is pointed at this
             // folder. The report must name exactly the absent face.
             for (const char* face : {"Front", "Back", "Left", "Right", "Top"})
                 symlink((d + "/skyvalley/Sky" + face + ".jpg").c_str(), (d + "/hostile/Sky" + face + ".jpg").c_str());
             Replace(l, "data/skyvalley/Sky", "data/hostile/Sky");
         },
         "data/hostile/SkyBottom.jpg: no such file"},
    };
    int n = 0;
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so no edit carries over into the next.
        std::string copy = MakeCopy("copy" + std::to_string(n++), c);
        bool sound = c.told[0] == '\0';

        int status = -1;
        // The working folder is still the build's here. A checker that took the height map from
        // there would find the sound one and pass the copies whose terrain is wrong.
        std::string checked = RunCommand("'" + _build + "/brelix-check' '" + copy + "/data/level1.txt'", &status);
        EXPECT_EQ(sound ? 0 : 1, status) << checked;
        if (sound) {
            EXPECT_EQ(copy + "/data/level1.txt: ok\n", checked);
        } else {
            // The report has to begin with the level's path; the reason may stand anywhere after
            // it.
            EXPECT_EQ(0u, checked.find(copy + "/data/level1.txt")) << checked;
            EXPECT_NE(std::string::npos, checked.find(c.told)) << checked;
            EXPECT_EQ(std::string::npos, checked.find("refuses the menu")) << checked;
        }

        // The loader gets a relative path, so the working folder decides which data set it reads.
        // An assertion stops the test here, since going on would load the build's own level.
        ASSERT_EQ(0, chdir(copy.c_str()));
        bool loaded;
        std::string said;
        {
            // Both streams are captured before the level exists and released before the next
            // round, as gtest allows one capture of a stream at a time. The level is destroyed at
            // the end of this block, while the copy is still the working folder.
            testing::internal::CaptureStderr();
            testing::internal::CaptureStdout();
            GameLevel level;
            loaded = level.Load("data/level1.txt", &_screen, &_options);
            testing::internal::GetCapturedStdout();
            said = testing::internal::GetCapturedStderr();
        }
        ASSERT_EQ(0, chdir(_build.c_str()));
        // The loader has to agree with the checker on the verdict and name the file, but its
        // wording is not compared with `told`.
        EXPECT_EQ(sound, loaded) << said;
        if (!sound) {
            EXPECT_NE(std::string::npos, said.find("data/level1.txt")) << said;
        }
    }
}
