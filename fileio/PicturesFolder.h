#pragma once
#include <string>

// Where the user keeps pictures: XDG_PICTURES_DIR of user-dirs.dirs in $XDG_CONFIG_HOME
// (else ~/.config), else ~/Pictures. The file is read, never run: only a leading $HOME
// is expanded, and a value that asks for more is passed over.
class PicturesFolder {
public:
    // The folder named by the text of a user-dirs.dirs file for this home; empty when the
    // text names none that can be used (absent, relative, other variables, $HOME itself,
    // which the file uses for a folder switched off).
    static std::string FromUserDirs(const std::string& text, const std::string& home);
    // The folder for this home (null or relative: none known) and the text of
    // user-dirs.dirs (null when there is none). Empty when no home is known.
    static std::string Choose(const char* home, const char* userDirsText);
    // The user's folder as this process finds it, the file read from disk.
    static std::string Find();
    // $HOME, else the password file's home.
    static std::string Home();
    // $XDG_CONFIG_HOME/user-dirs.dirs, else (unset or relative) ~/.config/user-dirs.dirs.
    static std::string UserDirsPath(const char* home, const char* xdgConfigHome);
};
