// What the preferences store meets in its file's place, how much it reads of a file, and
// two games sharing one file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/FatalExit.h"
#include "fileio/KeyPreferences.h"
#include "fileio/PreferencesFolder.h"
#include "support/ScratchConfig.h"

namespace {

// A file that cannot be opened reads as an empty text, so a comparison with expected contents
// fails without a separate check.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Opening the stream empties an existing file, so the file holds just this text afterwards.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path.c_str(), std::ios::binary);
    out << text;
}

// Names come in the order readdir gives them, which is not sorted; the callers expect one name at
// most.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    return names;
}

std::string LinkTarget(const std::string& path)
{
    char target[512];
    // readlink adds no NUL, so the string is built from the length it returns. A negative length
    // means that the path is not a link or cannot be read.
    ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    return length < 0 ? "" : std::string(target, static_cast<size_t>(length));
}

// A store loaded quietly; what it said is kept.
struct Loaded {
    KeyPreferences prefs;
    bool loaded;
    std::string out, err;

    // Loading happens in the constructor, between the captures. Google Test allows one capture per
    // stream at a time, so a Loaded must not be made while a test is capturing.
    Loaded()
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        loaded = prefs.Load("Brelix3.pref");
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
    }
    // Set and saved; what the save said goes into out and err.
    bool SetAndSave(const char* key, int value)
    {
        // Replaces what Load left in out and err, so a test must check those messages before it
        // calls this.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        bool saved = prefs.SetValueAndSave(key, value);
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return saved;
    }
};

// Exits 3 when setting and saving an option fails because no file may grow.
void SaveWithoutRoom(KeyPreferences& prefs)
{
    struct rlimit none;
    none.rlim_cur = 0;
    none.rlim_max = 0;
    // A write past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error, as the store would see on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    // The hard limit drops as well and an ordinary process cannot raise it again, so this may only
    // run in the child process of a death test.
    setrlimit(RLIMIT_FSIZE, &none);
    // The exit code is how the child tells the parent what the save answered.
    std::exit(prefs.SetValueAndSave("sky", 1) ? 0 : 3);
}

class PreferencesFile : public testing::Test {
protected:
    // Stands before the references because they bind to its strings when the fixture is built.
    ScratchConfig _scratch{"prefsfile", "config"};
    const std::string& _base = _scratch._base;
    const std::string& _folder = _scratch._folder;
    const std::string& _file = _scratch._file;

    void SetUp() override
    {
        ASSERT_TRUE(_scratch.Made());
        // The folder is made ahead of any Load, so that a test can first put something in the
        // file's place.
        ASSERT_TRUE(PreferencesFolder::MakeFolders(_folder.c_str()));
    }
};

} // namespace

TEST_F(PreferencesFile, WhatStandsInItsPlace)
{
    struct Case {
        const char* name;
        // Puts the obstacle at the file's path; after then checks that the failed or successful
        // save left it as it should be.
        std::function<void(const std::string& file, const std::string& base)> make;
        bool read;       // Load read entries
        bool saved;      // a changed option is written
        const char* said;  // on standard error, at Load
        std::function<bool(const std::string& file, const std::string& base)> after;
    };
    // Shared by the row with a folder in the file's place: the folder must still be there after
    // the refused save, not replaced by a file.
    auto isDir = [](const std::string& f, const std::string&) {
        struct stat info;
        return stat(f.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    };
    const Case cases[] = {
        {"nothing", [](const std::string&, const std::string&) {}, false, true, "",
         [](const std::string& f, const std::string&) { return ReadFile(f) == "sky = 1\n"; }},
        {"a folder", [](const std::string& f, const std::string&) { mkdir(f.c_str(), 0700); }, false, false,
         "no es un archivo normal", isDir},
        {"a FIFO", [](const std::string& f, const std::string&) { mkfifo(f.c_str(), 0600); }, false, false,
         "no es un archivo normal",
         [](const std::string& f, const std::string&) {
             struct stat info;
             // lstat looks at the entry itself. Opening a FIFO for reading normally waits for a
             // writer, so a Load that did this without checking the kind first would hang here.
             return lstat(f.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
         }},
        {"a link to /dev/zero", [](const std::string& f, const std::string&) { symlink("/dev/zero", f.c_str()); },
         false, false, "no es un archivo normal",
         [](const std::string& f, const std::string&) { return LinkTarget(f) == "/dev/zero"; }},
        {"a link to /dev/null", [](const std::string& f, const std::string&) { symlink("/dev/null", f.c_str()); },
         false, false, "no es un archivo normal",
         [](const std::string& f, const std::string&) { return LinkTarget(f) == "/dev/null"; }},
        {"a link to a folder",
         [](const std::string& f, const std::string& b) {
             mkdir((b + "/elsewhere").c_str(), 0700);
             symlink((b + "/elsewhere").c_str(), f.c_str());
         },
         false, false, "no es un archivo normal",
         [](const std::string&, const std::string& b) { return FolderEntries(b + "/elsewhere").empty(); }},
        {"a link to nothing",
         [](const std::string& f, const std::string& b) { symlink((b + "/nothing.pref").c_str(), f.c_str()); },
         false, false, "enlace a algo que no es un archivo normal",
         [](const std::string& f, const std::string& b) {
             // access follows the link, so a nonzero answer means that the save did not create the
             // missing target through it.
             return LinkTarget(f) == b + "/nothing.pref" && access((b + "/nothing.pref").c_str(), F_OK) != 0;
         }},
        {"a link to a file elsewhere",
         [](const std::string& f, const std::string& b) {
             mkdir((b + "/dotfiles").c_str(), 0700);
             WriteFile(b + "/dotfiles/brelix.pref", "fog = 1\nsky = 0\n");
             symlink((b + "/dotfiles/brelix.pref").c_str(), f.c_str());
         },
         true, true, "",
         // The link stays a link; its file has the change, and nothing else is left there.
         [](const std::string& f, const std::string& b) {
             return LinkTarget(f) == b + "/dotfiles/brelix.pref"
                    && ReadFile(b + "/dotfiles/brelix.pref") == "fog = 1\nsky = 1\n"
                    && FolderEntries(b + "/dotfiles") == std::vector<std::string>{"brelix.pref"};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share their paths, and mkdir, mkfifo and symlink fail when a name is taken, so
        // the leftovers of the row before go first. rm removes a link itself, not what it points
        // to.
        ASSERT_EQ(0, std::system(("rm -rf '" + _folder + "' '" + _base + "/elsewhere' '" + _base + "/dotfiles'").c_str()));
        ASSERT_TRUE(PreferencesFolder::MakeFolders(_folder.c_str()));
        c.make(_file, _base);
        Loaded store;
        EXPECT_EQ(c.read, store.loaded) << store.err;
        // Has to come before SetAndSave below, which overwrites err.
        EXPECT_NE(std::string::npos, store.err.find(c.said)) << store.err;
        EXPECT_EQ(c.read ? "archivo " + _file + " NO vacio\n" : "archivo " + _file + " vacio\n", store.out);
        EXPECT_EQ(c.saved, store.SetAndSave("sky", 1)) << store.err;
        if (!c.saved) {
            // The save may print other messages first, so only the text from the last "Error: No"
            // on is compared.
            EXPECT_EQ("Error: No se puede escribir el archivo " + _file + "\n", store.err.substr(store.err.rfind("Error: No")));
        }
        EXPECT_TRUE(c.after(_file, _base));
        // No temporary file is left beside the preferences.
        for (const std::string& name : FolderEntries(_folder))
            EXPECT_EQ("Brelix3.pref", name);
    }
}

TEST_F(PreferencesFile, WhatIsReadOfAFileIsBounded)
{
    struct Case {
        const char* name;
        std::string text;
        size_t entries;       // kept in the store
        int topScore;         // as read
        const char* said;     // on standard error
    };
    // Lines of 6 bytes make 6 MiB in total. The 65536 bytes that are read hold about 10922 of
    // them, still far more than the 64 entries kept, and a score at the very end is not reached.
    std::string million;
    for (int i = 0; i < 1048576; ++i)
        million += "a = 1\n";
    // About 3 KB, so the byte limit plays no part. Of the 200 keys 64 are kept and 136 reported,
    // while the game's own keys are still added: 64 + 2 with topscore and sky. A second topscore
    // beyond the bound updates the first, so that row has 64 + 1 entries and the value 6.
    std::string manyKeys;
    for (int i = 0; i < 200; ++i)
        manyKeys += "unknown" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    // The limit falls inside the last line: its first digits must not pass for its value.
    std::string cut(KeyPreferences::kMaxFileBytes - 14, '\n');
    // The line feeds leave 14 bytes before the limit, just enough for "topscore = 123". The
    // expected -1 shows that the line is dropped and not read as 123.
    cut += "topscore = 1234567\n";
    const Case cases[] = {
        {"a million duplicate lines", million, static_cast<size_t>(KeyPreferences::kMaxEntries), -1, "pasa de 65536 bytes"},
        {"a million lines and the best score at the end", million + "topscore = 5\n",
         static_cast<size_t>(KeyPreferences::kMaxEntries), -1, "pasa de 65536 bytes"},
        {"200 unknown keys, then the game's", manyKeys + "topscore = 5\nsky = 1\n",
         static_cast<size_t>(KeyPreferences::kMaxEntries) + 2, 5, "136 claves mas alla de las 64 primeras"},
        {"the best score again beyond the bound", manyKeys + "topscore = 5\n" + manyKeys + "topscore = 6\n",
         static_cast<size_t>(KeyPreferences::kMaxEntries) + 1, 6, "claves mas alla"},
        {"a line cut at the limit", cut, 0, -1, "pasa de 65536 bytes"},
        {"a line beyond the line length", "topscore =" + std::string(KeyPreferences::kMaxLineLength, ' ') + "7\nsky = 1\n",
         1, -1, "linea 1 no valida"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(_file, c.text);
        Loaded store;
        // True even for the row that keeps no entries: a file with contents counts as loaded.
        EXPECT_TRUE(store.loaded);
        EXPECT_EQ(c.entries, store.prefs._pairs.size());
        EXPECT_EQ(c.topScore, store.prefs.GetValueForKey("topscore"));
        EXPECT_NE(std::string::npos, store.err.find(c.said)) << store.err;
        // Only what was kept is written back.
        ASSERT_TRUE(store.SetAndSave("fog", 1));
        // No line saved here is longer than 16 bytes; "unknown63 = 63" takes 15 with its line
        // feed. The extra entry is the fog set above.
        EXPECT_GE(16u * (c.entries + 1), ReadFile(_file).size());
    }
}

TEST_F(PreferencesFile, BadLinesAreQuotedShortly)
{
    WriteFile(_file, "sky = 1\n" + std::string(5000, 'x') + " = 1\n\x01\x02 junk\nfog = 1\nc\nd\ne\n");
    Loaded store;
    EXPECT_EQ(2u, store.prefs._pairs.size());
    // The first three bad lines, each with at most a short piece of its text, then their count.
    EXPECT_EQ("Error: linea 2 no valida en el archivo " + _file + ": '" + std::string(40, 'x') + "...'\n"
              "Error: linea 3 no valida en el archivo " + _file + ": '?? junk'\n"
              "Error: linea 5 no valida en el archivo " + _file + ": 'c'\n"
              "Error: 5 lineas no validas ignoradas en el archivo " + _file + "\n",
              store.err);
}

TEST_F(PreferencesFile, TwoGamesAtOnceKeepTheHigherBestScore)
{
    WriteFile(_file, "sky = 0\nfog = 0\ntopscore = 100\n");
    // Both stores read the file before either writes, so each has its own copy of the options and
    // of the score 100.
    Loaded a, b;
    int scoreA = a.prefs.GetValueForKey("topscore"), scoreB = b.prefs.GetValueForKey("topscore");
    // The store keeps the pointer: it picks up later changes to scoreA when it saves, and writes a
    // higher score from the file back through it, as scoreB shows below.
    a.prefs.KeepTopScore(&scoreA);
    b.prefs.KeepTopScore(&scoreB);

    scoreA = 9999;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(a.prefs.SaveTopScore());
    EXPECT_EQ("modified key:topscore value:9999\n", testing::internal::GetCapturedStdout());
    // B, still at 5000, changes an option and later quits: the file keeps 9999, and B learns it.
    scoreB = 5000;
    EXPECT_TRUE(b.SetAndSave("fog", 1));
    EXPECT_EQ("modified key:fog value:1\nkept key:topscore value:9999 (from the file)\n", b.out);
    EXPECT_EQ(9999, scoreB);
    testing::internal::CaptureStdout();
    // Sets the lower score directly in the store; Save must still compare it with the file and
    // keep 9999.
    b.prefs.SetValueForKey("topscore", 5000);
    EXPECT_TRUE(b.prefs.Save());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ("sky = 0\nfog = 1\ntopscore = 9999\n", ReadFile(_file));

    // The options: the last change wins; a higher score of this game wins over the file's.
    EXPECT_TRUE(a.SetAndSave("sky", 1));
    // Only the score is merged with the file. A still has fog = 0 from its load, so its save puts
    // that back over the 1 written by B.
    EXPECT_EQ("sky = 1\nfog = 0\ntopscore = 9999\n", ReadFile(_file));
    scoreB = 12000;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(b.prefs.SaveTopScore());
    testing::internal::GetCapturedStdout();
    // B in turn writes its own sky = 0 and fog = 1, and its 12000 beats the 9999 in the file.
    EXPECT_EQ("sky = 0\nfog = 1\ntopscore = 12000\n", ReadFile(_file));
    // Nothing to save while the best score stays where it is.
    testing::internal::CaptureStdout();
    // An unchanged score counts as success, and no key is reported as modified.
    EXPECT_TRUE(b.prefs.SaveTopScore());
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST_F(PreferencesFile, AFatalExitSavesTheBestScoreFirst)
{
    WriteFile(_file, "sky = 1\ntopscore = 10\n");
    {
        Loaded store;
        int topScore = 10;
        store.prefs.KeepTopScore(&topScore);
        // KeepTopScore also registers the store with FatalExit, which is how an exit from
        // elsewhere reaches it.
        EXPECT_EQ(&store.prefs, FatalExit::_data);
        // Changed only after registering, so the 777 found in the file must have been read through
        // the pointer at exit.
        topScore = 777;
        // The statement runs in a child process: the exit ends that one, and the test goes on to
        // read the file it wrote.
        EXPECT_EXIT(FatalExit::Exit(1), testing::ExitedWithCode(1), "");
    }
    EXPECT_EQ("sky = 1\ntopscore = 777\n", ReadFile(_file));
    // A store that goes leaves no hook behind.
    EXPECT_EQ(nullptr, FatalExit::_hook);
}

TEST_F(PreferencesFile, AFullDiskKeepsTheOldFile)
{
    WriteFile(_file, "sky = 0\ntopscore = 10\n");
    // Loaded before the limit is set, so only the save meets it.
    Loaded store;
    // Files may not grow in this child: the write fails as on a full disk (its message
    // cannot be seen: the death test's standard error is a file too).
    EXPECT_EXIT(SaveWithoutRoom(store.prefs), testing::ExitedWithCode(3), "");
    // The old text is whole, so the file is not touched before the new contents have been written
    // completely.
    EXPECT_EQ("sky = 0\ntopscore = 10\n", ReadFile(_file));
    // The unfinished temporary file must be removed as well.
    EXPECT_EQ(std::vector<std::string>{"Brelix3.pref"}, FolderEntries(_folder));
}

TEST(PreferencesFolderFallback, AnUnusableXdgFolderGivesWayToHome)
{
    ScratchConfig scratch("prefsfallback");
    ASSERT_TRUE(scratch.Made());
    const char* oldHome = std::getenv("HOME");
    // A copy, because setenv below may invalidate the text getenv returned. After that oldHome
    // only tells whether HOME was set at all.
    std::string keptHome = oldHome ? oldHome : "";
    std::string home = scratch._base + "/home";
    // No folder can be made at or under a regular file, which is what makes the first two XDG
    // values unusable.
    WriteFile(scratch._base + "/afile", "x");
    struct Case {
        const char* name;
        std::string xdg, home;
        bool found;
        std::string folder;
    };
    // The row where neither folder is usable has to stay last: the part after the loop runs with
    // the environment it leaves.
    const Case cases[] = {
        {"XDG_CONFIG_HOME is a file", scratch._base + "/afile", home, true, home + "/.config/brelix"},
        {"XDG_CONFIG_HOME under a file", scratch._base + "/afile/config", home, true, home + "/.config/brelix"},
        {"XDG_CONFIG_HOME relative", "config", home, true, home + "/.config/brelix"},
        {"XDG_CONFIG_HOME usable", scratch._base + "/xdg", home, true, scratch._base + "/xdg/brelix"},
        {"neither usable", scratch._base + "/afile", scratch._base + "/afile", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("XDG_CONFIG_HOME", c.xdg.c_str(), 1);
        setenv("HOME", c.home.c_str(), 1);
        char folder[512] = "";
        // Keeps what Find says about unusable folders out of the test's output.
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.found, PreferencesFolder::Find(folder, sizeof folder));
        testing::internal::GetCapturedStderr();
        if (c.found) {
            EXPECT_EQ(c.folder, folder);
        }
    }
    // With no folder at all the store writes nowhere, the working folder least of all.
    char working[512];
    ASSERT_TRUE(getcwd(working, sizeof working));
    // A file written to the working folder by mistake would land in the scratch folder, where the
    // access check below looks for it.
    ASSERT_EQ(0, chdir(scratch._base.c_str()));
    {
        Loaded store;
        EXPECT_FALSE(store.loaded);
        EXPECT_NE(std::string::npos, store.err.find("las opciones no se guardan")) << store.err;
        // The change is refused with an answer the caller can act on, not silently lost.
        EXPECT_FALSE(store.SetAndSave("sky", 1));
    }
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow.
    EXPECT_EQ(0, chdir(working));
    EXPECT_NE(0, access((scratch._base + "/Brelix3.pref").c_str(), F_OK));
    // A HOME that was not set before is removed again, since an empty one would not be the same.
    if (oldHome)
        setenv("HOME", keptHome.c_str(), 1);
    else
        unsetenv("HOME");
}
