/*
 * Checks the start-up helpers of AppShell: cutting the argument list, choosing a data folder,
 * finding the executable's folder and making the screen-size value. TakeArguments answers through
 * the globals gArgc, gArgv and gFinderLaunch, so each call has to overwrite what the one before it
 * left. The folder tests build a tree under a fresh mkdtemp name, add to it step by step while
 * they ask, and remove it as their last step.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "shell/AppShell.h"

TEST(AppShell, ProcessSerialNumberArgumentIsDropped)
{
    // Writable arrays, because argv holds char* and a string literal does not convert to that.
    char program[] = "brelix", psn[] = "-psn_0_12345", other[] = "-x", more[] = "y";
    char* withPsn[] = {program, psn, more, nullptr};
    AppShell::TakeArguments(3, withPsn);
    // The count goes from 3 to 1: "y" behind the serial number is given up with it, while gArgv is
    // still the caller's own array.
    EXPECT_EQ(1, gArgc);
    EXPECT_EQ(1, gFinderLaunch);
    EXPECT_EQ(withPsn, gArgv);

    // An ordinary command line must also put gFinderLaunch back to 0 after the launch above set it
    // to 1.
    char* plain[] = {program, other, more, nullptr};
    AppShell::TakeArguments(3, plain);
    EXPECT_EQ(3, gArgc);
    EXPECT_EQ(0, gFinderLaunch);

    // Only the first argument counts as a serial number; as the second one it is kept and the
    // count stays 3.
    char* psnLater[] = {program, other, psn, nullptr};
    AppShell::TakeArguments(3, psnLater);
    EXPECT_EQ(3, gArgc);

    // With the program name alone, argv[1] is the closing null pointer and must not be read as
    // text.
    char* alone[] = {program, nullptr};
    AppShell::TakeArguments(1, alone);
    EXPECT_EQ(1, gArgc);
    EXPECT_EQ(0, gFinderLaunch);
}

TEST(AppShell, DataFolderSearchOrder)
{
    const char* scratch = std::getenv("BRELIX_TEST_SCRATCH");
    std::string base = std::string(scratch ? scratch : "/tmp") + "/shellXXXXXX";
    // mkdtemp writes over the six X in the string's own buffer, so the paths below can only be
    // built after it.
    ASSERT_NE(mkdtemp(&base[0]), nullptr);
    std::string work = base + "/work", exe = base + "/bin", share = base + "/share";
    for (const std::string& folder : {work, exe, share})
        ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    std::vector<std::string> shares = {base + "/nothing", share};

    // One tree proves the whole order: data folders are added from the last choice to the first
    // (share, exe, work), and each new one must win over those already there.
    EXPECT_EQ("", AppShell::FindDataFolder(work, exe, shares));
    ASSERT_EQ(0, mkdir((share + "/data").c_str(), 0700));
    EXPECT_EQ(share, AppShell::FindDataFolder(work, exe, shares));
    ASSERT_EQ(0, mkdir((exe + "/data").c_str(), 0700));
    EXPECT_EQ(exe, AppShell::FindDataFolder(work, exe, shares));
    ASSERT_EQ(0, mkdir((work + "/data").c_str(), 0700));
    EXPECT_EQ(work, AppShell::FindDataFolder(work, exe, shares));
    // An empty working folder is no candidate, even though work/data exists by now: the search
    // goes on to exe.
    EXPECT_EQ(exe, AppShell::FindDataFolder("", exe, shares));

    // A file named data is not the data folder.
    std::string other = base + "/other";
    ASSERT_EQ(0, mkdir(other.c_str(), 0700));
    FILE* file = std::fopen((other + "/data").c_str(), "w");
    ASSERT_NE(nullptr, file);
    std::fclose(file);
    EXPECT_FALSE(AppShell::HasDataFolder(other));

    std::string command = "rm -rf '" + base + "'";
    EXPECT_EQ(0, std::system(command.c_str()));
}

TEST(AppShell, ExecutableFolderHoldsThisTest)
{
    std::string folder = AppShell::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ('/', folder[0]);
    struct stat info;
    // Finding the test program there proves the folder is the right one, so the program has to be
    // called brelix_logic_tests.
    EXPECT_EQ(0, stat((folder + "/brelix_logic_tests").c_str(), &info));
}

TEST(AppShell, ScreenMaxLeavesRoomForATitleBar)
{
    // 22 rows are taken from the height: 1024 - 22 = 1002. A height of 10 would give -12, and
    // then, as with a width of -1, both numbers become 0, not just the bad one.
    EXPECT_EQ("1280,1002", AppShell::ScreenMaxValue(1280, 1024));
    EXPECT_EQ("0,0", AppShell::ScreenMaxValue(0, 0));
    EXPECT_EQ("0,0", AppShell::ScreenMaxValue(1280, 10));
    EXPECT_EQ("0,0", AppShell::ScreenMaxValue(-1, 768));
}

TEST(AppShell, GivenDataFolderIsTheSetOrItsParent)
{
    const char* scratch = std::getenv("BRELIX_TEST_SCRATCH");
    std::string base = std::string(scratch ? scratch : "/tmp") + "/givenXXXXXX";
    ASSERT_NE(mkdtemp(&base[0]), nullptr);
    ASSERT_EQ(0, mkdir((base + "/game").c_str(), 0700));
    ASSERT_EQ(0, mkdir((base + "/game/data").c_str(), 0700));
    ASSERT_EQ(0, mkdir((base + "/empty").c_str(), 0700));
    ASSERT_EQ(0, mkdir((base + "/empty/data").c_str(), 0700));
    // Made and taken away again, so "empty" exists but holds no data folder.
    ASSERT_EQ(0, rmdir((base + "/empty/data").c_str()));
    // A folder that holds data comes back exactly as given, closing slash included; a path to data
    // itself comes back as its parent, with the slashes after it ignored.
    struct Case {
        std::string given, folder;
    } cases[] = {
        {base + "/game", base + "/game"},
        {base + "/game/", base + "/game/"},
        {base + "/game/data", base + "/game"},
        {base + "/game/data//", base + "/game"},
        {base + "/empty", ""},
        {base + "/empty/data", ""},
        {base + "/missing/data", ""},
        {base + "/missing", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.folder, AppShell::GivenDataFolder(c.given)) << c.given;

    // A relative argument is taken from the working folder.
    char working[PATH_MAX];
    // The working folder belongs to the whole process, so it is noted here and restored before the
    // tree is removed; later tests would otherwise start in a deleted folder.
    ASSERT_NE(nullptr, getcwd(working, sizeof working));
    ASSERT_EQ(0, chdir(base.c_str()));
    EXPECT_EQ("game", AppShell::GivenDataFolder("game"));
    EXPECT_EQ("", AppShell::GivenDataFolder("data"));
    ASSERT_EQ(0, chdir("game"));
    // "data" has no parent in its text, so the parent is named "." here.
    EXPECT_EQ(".", AppShell::GivenDataFolder("data"));
    ASSERT_EQ(0, chdir(working));

    std::string command = "rm -rf '" + base + "'";
    EXPECT_EQ(0, std::system(command.c_str()));
}
