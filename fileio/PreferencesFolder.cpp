#include "fileio/PreferencesFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include "web/BrowserStorage.h"

// The page's folder lives in the browser's storage, read in before the preferences load.
static bool Lasting(const char* folder)
{
    return BrowserStorage::Open(folder);
}

void PreferencesFolder::Keep()
{
    BrowserStorage::Keep();
}
#else
static bool Lasting(const char*)
{
    return true;
}

void PreferencesFolder::Keep()
{
}
#endif

std::string PreferencesFolder::_pinned;

bool PreferencesFolder::Compose(const char* xdgConfigHome, const char* home, char* folder, size_t size)
{
    std::string path;
    // A relative XDG_CONFIG_HOME is to be ignored, as the XDG rules say.
    if (xdgConfigHome && xdgConfigHome[0] == '/') {
        path = xdgConfigHome;
    } else if (home && home[0] == '/') {
        path = home;
        while (path.size() > 1 && path[path.size() - 1] == '/')
            path.erase(path.size() - 1);
        path += path == "/" ? ".config" : "/.config";
    } else {
        return false;
    }
    while (path.size() > 1 && path[path.size() - 1] == '/')
        path.erase(path.size() - 1);
    path += path == "/" ? "brelix" : "/brelix";
    if (path.size() + 1 > size)
        return false;
    std::memcpy(folder, path.c_str(), path.size() + 1);
    return true;
}

static bool IsFolder(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool PreferencesFolder::MakeFolders(const char* path)
{
    if (IsFolder(path))
        return true;
    std::string partial(path);
    for (size_t i = 1; i <= partial.size(); ++i) {
        if (i < partial.size() && partial[i] != '/')
            continue;
        std::string step = partial.substr(0, i);
        if (mkdir(step.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return IsFolder(path);
}

bool PreferencesFolder::Find(char* folder, size_t size)
{
    if (!_pinned.empty()) {
        if (_pinned.size() >= size)
            return false;
        std::memcpy(folder, _pinned.c_str(), _pinned.size() + 1);
        return MakeFolders(folder);
    }
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        struct passwd* entry = getpwuid(getuid());
        if (entry)
            home = entry->pw_dir;
    }
    // An XDG_CONFIG_HOME that cannot hold the folder (a file, no right to create it) is
    // passed over for ~/.config, as the XDG rules say; never a folder of the game's own.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/' && Compose(xdg, home, folder, size)) {
        if (MakeFolders(folder))
            return true;
        std::fprintf(stderr, "Error: no se puede usar la carpeta %s (XDG_CONFIG_HOME); se usa ~/.config\n", folder);
    }
    if (!Compose(nullptr, home, folder, size))
        return false;
    return MakeFolders(folder) && Lasting(folder);
}
