#include "fileio/PicturesFolder.h"

#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

static const char kKey[] = "XDG_PICTURES_DIR";
// Far above any real user-dirs.dirs: a larger file is not the one meant.
static const long kMaxFileSize = 64 * 1024;

static bool QuotedValue(const std::string& line, size_t at, const std::string& home, std::string* value);

// True for a line "XDG_PICTURES_DIR=...". Its value, backslash escapes undone, goes into
// value; empty when it is not one double-quoted word the rules allow.
static bool IsPicturesLine(const std::string& line, const std::string& home, std::string* value)
{
    value->clear();
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, sizeof kKey - 1, kKey) != 0)
        return false;
    at += sizeof kKey - 1;
    if (at >= line.size() || line[at] != '=')
        return false;
    std::string text;
    if (at + 1 < line.size() && line[at + 1] == '"' && QuotedValue(line, at, home, &text))
        *value = text;
    return true;
}

// The double-quoted word after the '=' at line[at], a leading $HOME replaced by home.
static bool QuotedValue(const std::string& line, size_t at, const std::string& home, std::string* value)
{
    value->clear();
    for (size_t i = at + 2; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\\') {
            if (++i >= line.size())
                return false;
            value->push_back(line[i]);
        } else if (c == '"') {
            size_t rest = line.find_first_not_of(" \t\r", i + 1);
            return rest == std::string::npos;
        } else if (c == '$' || c == '`') {
            // Only the leading $HOME is ours to expand; anything else would need a shell.
            if (!(i == at + 2 && line.compare(i, 5, "$HOME") == 0 &&
                  (i + 5 >= line.size() || line[i + 5] == '/' || line[i + 5] == '"')) || home.empty())
                return false;
            value->append(home);
            i += 4;
        } else {
            value->push_back(c);
        }
    }
    return false;
}

std::string PicturesFolder::FromUserDirs(const std::string& text, const std::string& home)
{
    std::string chosen;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string value;
        // As for the shell that sources the file, the last assignment counts, a refused one too.
        if (IsPicturesLine(text.substr(start, end - start), home, &value)) {
            while (value.size() > 1 && value[value.size() - 1] == '/')
                value.erase(value.size() - 1);
            bool usable = !value.empty() && value[0] == '/' && value != home && value.find('\0') == std::string::npos;
            chosen = usable ? value : "";
        }
        start = end + 1;
    }
    return chosen;
}

std::string PicturesFolder::UserDirsPath(const char* home, const char* xdgConfigHome)
{
    // A relative XDG_CONFIG_HOME is to be ignored, as the XDG rules say.
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        return std::string(xdgConfigHome) + "/user-dirs.dirs";
    if (home && home[0] == '/')
        return std::string(home) + "/.config/user-dirs.dirs";
    return "";
}

std::string PicturesFolder::Choose(const char* home, const char* userDirsText)
{
    if (!home || home[0] != '/')
        return "";
    std::string homeText = home;
    while (homeText.size() > 1 && homeText[homeText.size() - 1] == '/')
        homeText.erase(homeText.size() - 1);
    if (userDirsText) {
        std::string named = FromUserDirs(userDirsText, homeText);
        if (!named.empty())
            return named;
    }
    return (homeText == "/" ? "" : homeText) + "/Pictures";
}

std::string PicturesFolder::Home()
{
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        struct passwd* entry = getpwuid(getuid());
        home = entry ? entry->pw_dir : NULL;
    }
    return home ? home : "";
}

static bool ReadSmallFile(const std::string& path, std::string* text)
{
    if (path.empty())
        return false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    text->clear();
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text->append(buffer, got);
        if ((long)text->size() > kMaxFileSize)
            break;
    }
    std::fclose(file);
    return (long)text->size() <= kMaxFileSize;
}

std::string PicturesFolder::Find()
{
    std::string home = Home();
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string text;
    bool present = ReadSmallFile(UserDirsPath(home.c_str(), xdg), &text);
    return Choose(home.c_str(), present ? text.c_str() : NULL);
}
