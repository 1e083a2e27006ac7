/*
 * Checks how the pictures folder is chosen: from the text of the XDG user-dirs file when its last
 * XDG_PICTURES_DIR line holds a usable path, otherwise Pictures in the home. A second test covers
 * where that file is looked for. The home, the file's text and the config folder are handed over
 * as strings, so the tests set no environment and write no files.
 */
#include <gtest/gtest.h>

#include <string>

#include "fileio/PicturesFolder.h"

namespace {

// One row for Choose: the home and the text go in, and folder is the path that must come out.
struct Case {
    const char* what;
    const char* home;
    const char* userDirs;  // the file's text, NULL when there is no file
    const char* folder;
};

} // namespace

TEST(PicturesFolder, UserDirsFileOrPicturesInTheHome)
{
    // A value counts only in double quotes, starting with / or $HOME/, with nothing but blanks
    // after the closing quote. Other shell syntax is not carried out but refused. The last
    // assignment decides even when it is refused: $HOME/A followed by $(x) gives Pictures, not A.
    // Slashes are tidied, so the home /home/ana/ with $HOME/Fotos/ gives /home/ana/Fotos.
    const Case cases[] = {
        {"no file", "/home/ana", nullptr, "/home/ana/Pictures"},
        {"empty file", "/home/ana", "", "/home/ana/Pictures"},
        {"the usual file", "/home/ana",
         "# This file is written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n",
         "/home/ana/Bilder"},
        {"absolute value", "/home/ana", "XDG_PICTURES_DIR=\"/srv/pics\"\n", "/srv/pics"},
        {"trailing slash, spaces and CR", "/home/ana/", "  XDG_PICTURES_DIR=\"$HOME/Fotos/\"  \r\n", "/home/ana/Fotos"},
        {"escaped quote and space", "/home/ana", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"", "/home/ana/My \"Pics\""},
        {"last assignment counts", "/home/ana", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n",
         "/home/ana/B"},
        {"no newline at the end", "/home/ana", "XDG_PICTURES_DIR=\"$HOME/Last\"", "/home/ana/Last"},
        {"commented out", "/home/ana", "#XDG_PICTURES_DIR=\"$HOME/Old\"\n", "/home/ana/Pictures"},
        {"another key only", "/home/ana", "XDG_PICTURES_DIRS=\"$HOME/X\"\nXDG_MUSIC_DIR=\"$HOME/M\"\n",
         "/home/ana/Pictures"},
        {"$HOME itself: switched off", "/home/ana", "XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ana/Pictures"},
        {"$HOME/ itself", "/home/ana", "XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/ana/Pictures"},
        {"relative", "/home/ana", "XDG_PICTURES_DIR=\"Pictures\"\n", "/home/ana/Pictures"},
        {"unquoted", "/home/ana", "XDG_PICTURES_DIR=$HOME/Raw\n", "/home/ana/Pictures"},
        {"unterminated quote", "/home/ana", "XDG_PICTURES_DIR=\"$HOME/Open\n", "/home/ana/Pictures"},
        {"words after the quote", "/home/ana", "XDG_PICTURES_DIR=\"$HOME/P\"; rm -rf /\n", "/home/ana/Pictures"},
        {"command substitution", "/home/ana", "XDG_PICTURES_DIR=\"$(rm -rf ~)\"\n", "/home/ana/Pictures"},
        {"backquotes", "/home/ana", "XDG_PICTURES_DIR=\"/tmp/`id`\"\n", "/home/ana/Pictures"},
        {"another variable", "/home/ana", "XDG_PICTURES_DIR=\"$USER/P\"\n", "/home/ana/Pictures"},
        {"$HOME further in", "/home/ana", "XDG_PICTURES_DIR=\"/x/$HOME\"\n", "/home/ana/Pictures"},
        {"$HOMEX is no $HOME", "/home/ana", "XDG_PICTURES_DIR=\"$HOMEX/P\"\n", "/home/ana/Pictures"},
        {"an escaped $ is no variable", "/home/ana", "XDG_PICTURES_DIR=\"\\$HOME/P\"\n", "/home/ana/Pictures"},
        {"braced variable", "/home/ana", "XDG_PICTURES_DIR=\"${HOME}/P\"\n", "/home/ana/Pictures"},
        {"a refused line after a good one", "/home/ana", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$(x)\"\n",
         "/home/ana/Pictures"},
        {"no home", nullptr, "XDG_PICTURES_DIR=\"/srv/pics\"\n", ""},
        {"relative home", "ana", nullptr, ""},
        {"root's home", "/", nullptr, "/Pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null userDirs stands for a missing file, and Choose must accept it, just as it must
        // accept a null home.
        EXPECT_EQ(c.folder, PicturesFolder::Choose(c.home, c.userDirs));
    }
}

TEST(PicturesFolder, UserDirsFileInTheConfigFolder)
{
    // An absolute config folder is used as it is. A null or relative one falls back to .config in
    // the home, the same rule the preferences folder follows.
    EXPECT_EQ("/cfg/user-dirs.dirs", PicturesFolder::UserDirsPath("/home/ana", "/cfg"));
    EXPECT_EQ("/home/ana/.config/user-dirs.dirs", PicturesFolder::UserDirsPath("/home/ana", nullptr));
    EXPECT_EQ("/home/ana/.config/user-dirs.dirs", PicturesFolder::UserDirsPath("/home/ana", ""));
    EXPECT_EQ("/home/ana/.config/user-dirs.dirs", PicturesFolder::UserDirsPath("/home/ana", "relative/cfg"));
    EXPECT_EQ("", PicturesFolder::UserDirsPath(nullptr, nullptr));
}
