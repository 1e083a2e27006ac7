/*
 * Checks what surrounds a demo run: which options may go together, how paths are made absolute,
 * and where scratch folders go and when old ones are removed. A scratch folder carries its owner's
 * process number in its name, so the clean-up test needs one number that is surely dead and others
 * that are alive. The last test changes TMPDIR for the whole process and puts it back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "shell/CommandLine.h"
#include "shell/DemoSession.h"
#include "support/CommandWords.h"

namespace {

TEST(DemoSession, DemoOptionsGoTogetherOrTheRunStopsWithTheUsage)
{
    struct Case {
        std::vector<std::string> words;
        const char* error;  // start of the reason, or NULL when the game is to run
    };
    // --digest needs a replay or a timedemo, and --digest-at needs --digest as well. The frame
    // number must be a whole word of digits above zero: "0", "12x" and "-3" are all refused.
    const Case cases[] = {
        {{}, nullptr},
        {{"--record", "a.demo"}, nullptr},
        {{"--replay", "a.demo", "--digest", "out.txt"}, nullptr},
        {{"--timedemo", "a.demo", "--digest", "out.txt", "--digest-at", "120"}, nullptr},
        {{"--record", "a.demo", "--replay", "b.demo"}, "brelix: --record, --replay and --timedemo exclude"},
        {{"--replay", "a.demo", "--timedemo", "a.demo"}, "brelix: --record, --replay and --timedemo exclude"},
        {{"--record", "a.demo", "--digest", "out.txt"}, "brelix: --digest and --digest-at go with"},
        {{"--digest", "out.txt"}, "brelix: --digest and --digest-at go with"},
        {{"--replay", "a.demo", "--digest-at", "5"}, "brelix: --digest-at needs --digest OUT"},
        {{"--replay", "a.demo", "--digest", "o", "--digest-at", "0"}, "brelix: --digest-at needs a frame number"},
        {{"--replay", "a.demo", "--digest", "o", "--digest-at", "12x"}, "brelix: --digest-at needs a frame number"},
        {{"--replay", "a.demo", "--digest", "o", "--digest-at", "-3"}, "brelix: --digest-at needs a frame number"},
    };
    for (const Case& c : cases) {
        CommandLine line;
        // Every row has to pass the parser, which does not compare options with each other; the
        // refusal must come from CheckOptions.
        ASSERT_EQ(-1, ParseWords(line, c.words));
        std::string err;
        int status = DemoSession::CheckOptions(line, err);
        if (!c.error) {
            EXPECT_EQ(-1, status) << err;
            continue;
        }
        EXPECT_EQ(2, status);
        // Position 0: the message begins with the reason. The table holds only its start, so the
        // rest of the wording is free as long as the usage line follows.
        EXPECT_EQ(0u, err.find(c.error)) << err;
        EXPECT_NE(std::string::npos, err.find(CommandLine::UsageLine())) << err;
    }
}

TEST(DemoSession, PathsAreKeptFromWhereTheGameWasStarted)
{
    EXPECT_EQ("/tmp/x.demo", DemoSession::Absolute("/tmp/x.demo"));
    std::string made = DemoSession::Absolute("x.demo");
    // An empty answer reads as a null character here and stops the test, before size() - 7 below
    // could wrap round and make substr throw.
    ASSERT_EQ('/', made[0]);
    // "/x.demo" is 7 characters long; the folder before it depends on where the tests run.
    EXPECT_EQ("/x.demo", made.substr(made.size() - 7));
    // An empty path stays empty and does not turn into the working folder.
    EXPECT_EQ("", DemoSession::Absolute(""));
}

} // namespace

TEST(DemoSession, OnlyScratchFoldersOfGamesThatAreGoneAreRemoved)
{
    char pattern[] = "/tmp/brelix-scratchtest.XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    std::string top = pattern;
    // The child leaves by _exit, which skips the exit handlers and unwritten output it inherited
    // from the test.
    pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    // Until it is waited for, an ended child keeps its process number and would still look alive.
    waitpid(dead, nullptr, 0);
    const std::string mine = std::to_string((long)getpid());
    struct Case {
        std::string name;
        bool removed;
    };
    // Removal takes the full form of the name: the prefix, a dead owner's number and six
    // characters. The last two rows have the dead number but a short ending or another prefix, so
    // they must stay.
    const Case cases[] = {
        {"brelix-playback." + std::to_string((long)dead) + ".abcdef", true},
        {"brelix-playback." + mine + ".abcdef", false},      // this game's own
        {"brelix-playback." + std::to_string((long)getppid()) + ".abcdef", false},  // alive
        {"brelix-playback.abcdef", false},                   // no owner to ask
        {"brelix-playback." + std::to_string((long)dead) + ".abc", false},
        {"other." + std::to_string((long)dead) + ".abcdef", false},
    };
    for (const Case& c : cases) {
        // Each folder gets the same contents as a real playback's, so that only its name can
        // decide whether it goes.
        std::string folder = top + "/" + c.name;
        ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
        ASSERT_EQ(0, mkdir((folder + "/brelix").c_str(), 0700));
        FILE* prefs = std::fopen((folder + "/brelix/Brelix3.pref").c_str(), "w");
        ASSERT_TRUE(prefs);
        std::fclose(prefs);
    }
    // A folder holding more than a playback puts there is kept.
    std::string busy = top + "/brelix-playback." + std::to_string((long)dead) + ".zzzzzz";
    // The name is right and the owner dead, so here only the contents can save the folder.
    ASSERT_EQ(0, mkdir(busy.c_str(), 0700));
    FILE* other = std::fopen((busy + "/notes.txt").c_str(), "w");
    ASSERT_TRUE(other);
    std::fclose(other);

    DemoSession::RemoveStaleScratch(top);
    struct stat info;
    for (const Case& c : cases)
        EXPECT_EQ(c.removed, stat((top + "/" + c.name).c_str(), &info) != 0) << c.name;
    // The file inside is checked, not just the folder: emptying the folder and leaving it would be
    // a loss too.
    EXPECT_EQ(0, stat((busy + "/notes.txt").c_str(), &info));
    std::string command = "rm -rf '" + top + "'";
    EXPECT_EQ(0, std::system(command.c_str()));
}

TEST(DemoSession, TheScratchFolderGoesUnderTMPDIR)
{
    const char* before = std::getenv("TMPDIR");
    // Copied at once, because setenv may make the pointer from getenv useless; after this, before
    // only tells whether the variable was set.
    std::string kept = before ? before : "";
    setenv("TMPDIR", "/var/tmp/somewhere", 1);
    EXPECT_EQ("/var/tmp/somewhere", DemoSession::TempFolder());
    // An empty TMPDIR counts as none.
    setenv("TMPDIR", "", 1);
    EXPECT_EQ("/tmp", DemoSession::TempFolder());
    unsetenv("TMPDIR");
    EXPECT_EQ("/tmp", DemoSession::TempFolder());
    // If it was not set at the start, the unsetenv above has already restored that.
    if (before)
        setenv("TMPDIR", kept.c_str(), 1);
}
