#pragma once
#include <cstddef>
#include <string>

// Where the user's preferences live on this platform: $XDG_CONFIG_HOME/brelix, else (unset,
// relative or unusable) ~/.config/brelix. Missing folders are created for the user alone
// (mode 0700). In a browser the folder lives in the browser's storage (mounted and read
// in by Find).
class PreferencesFolder {
public:
    // Writes the folder path, without a trailing '/', into folder (size bytes).
    // False when neither place gives a folder (no home known, the path does not fit, the
    // folder cannot be made).
    static bool Find(char* folder, size_t size);

    // A folder of the game's own that Find gives instead, never passing it over for the
    // user's (a playback's scratch folder). Empty by default. Unlike XDG_CONFIG_HOME in the
    // environment, it sends no library's files there.
    static std::string _pinned;

    // The path alone, from the two environment values (either may be null); no folder is
    // created. False when neither gives an absolute path or it does not fit.
    static bool Compose(const char* xdgConfigHome, const char* home, char* folder, size_t size);

    // After a file in the folder changed: in a browser, the folder is written back into the
    // browser's storage, where Find mounted it; nothing on the desktop.
    static void Keep();

    // Creates path and its missing parents with mode 0700; true if it is a folder afterwards.
    static bool MakeFolders(const char* path);
};
