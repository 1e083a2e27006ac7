#include "FileCheck.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>

#include "core/RegularFile.h"
#include "fileio/PreferenceRanges.h"
#include "media/Music.h"
#include "media/PictureCheck.h"
#include "media/Texture.h"
#include "menu/Menu.h"
#include "menu/MenuItemChoose.h"
#include "menu/MenuScreen.h"
#include "models/MD2Model.h"
#include "world/SkyBox.h"
#include "world/Terrain.h"

namespace {

bool IsFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folder holding the data set a level file lies in: the one above the nearest folder
// named data on the file's path; "" when it lies in none.
std::string DataSetOf(const std::string& path)
{
    std::string folder = path;
    for (;;) {
        size_t slash = folder.rfind('/');
        if (slash == std::string::npos)
            return "";
        folder.erase(slash);
        size_t up = folder.rfind('/');
        std::string name = up == std::string::npos ? folder : folder.substr(up + 1);
        if (name == "data")
            return up == std::string::npos ? "." : up == 0 ? "/" : folder.substr(0, up);
        if (up == std::string::npos)
            return "";
    }
}

// Runs a loader with its standard output (its traces) dropped and its standard error
// caught: what the loader says when it refuses a file is the reason given.
std::string Quietly(const std::function<bool()>& load, bool* ok)
{
    std::fflush(stdout);
    std::fflush(stderr);
    FILE* caught = std::tmpfile();
    int null = open("/dev/null", O_WRONLY);
    int out = dup(1), err = dup(2);
    if (!caught || null < 0 || out < 0 || err < 0) {
        *ok = load();
        return "";
    }
    dup2(null, 1);
    dup2(fileno(caught), 2);
    *ok = load();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(out, 1);
    dup2(err, 2);
    close(out);
    close(err);
    close(null);
    std::string text;
    std::rewind(caught);
    int c;
    while ((c = std::fgetc(caught)) != EOF && text.size() < 2000)
        text += c == '\n' ? ' ' : (char)c;
    std::fclose(caught);
    while (!text.empty() && text[text.size() - 1] == ' ')
        text.erase(text.size() - 1);
    return text;
}

std::string Refused(const std::string& path, const std::string& message)
{
    return path + ": the game refuses it" + (message.empty() ? "" : " (" + message + ")");
}

}  // namespace

FileCheck::FileCheck() : _fromWorkingFolder(false), _audio(false)
{
    // Music is decoded as the game does it, on a mixer that plays nothing.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A short buffer: the device's thread is stopped again without a long wait.
    if (SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16MSB, 2, 256) == 0)
        _audio = true;
}

FileCheck::~FileCheck()
{
    if (_audio)
        Mix_CloseAudio();
    SDL_Quit();
}

std::string FileCheck::Describe(const Problem& problem)
{
    if (problem._line > 0)
        return problem._file + ":" + std::to_string(problem._line) + ": " + problem._text;
    return problem._file + ": " + problem._text;
}

void FileCheck::Add(const std::string& file, int line, const std::string& text)
{
    Problem problem = {file, line, text};
    _problems.push_back(problem);
}

void FileCheck::AddMismatches(const std::vector<FileParser::Mismatch>& mismatches)
{
    for (const FileParser::Mismatch& m : mismatches)
        Add(m._file, m._line, "expected " + m._expected + ", found \"" + m._found + "\": " + m._reason);
}

bool FileCheck::Check(const char* path)
{
    struct stat st;
    if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
        Add(path, 0, "is no file");
        return false;
    }
    std::string why = RegularFile::Refusal(path, "level or menu file", FileParser::kMaxFileBytes);
    FILE* file = why.empty() ? std::fopen(path, "r") : nullptr;
    if (!file) {
        Add(path, 0, why.empty() || why == "no such file" ? "cannot be opened" : why);
        return false;
    }
    char first[256] = "";
    int c;
    while ((c = std::fgetc(file)) != EOF && std::strchr(" \t\r\n", c))
        ;
    if (c != EOF)
        std::ungetc(c, file);
    if (!std::fgets(first, sizeof first, file))
        first[0] = '\0';
    std::fclose(file);
    first[std::strcspn(first, "\r\n")] = '\0';
    if (std::strcmp(first, "terrain") == 0)
        return CheckLevel(path);
    // Nothing to tell by: the name says which (the game's menu is menu.txt).
    if (first[0] == '\0') {
        const char* slash = std::strrchr(path, '/');
        if (std::strstr(slash ? slash + 1 : path, "menu") == nullptr)
            return CheckLevel(path);
    }
    return CheckMenu(path);
}

bool FileCheck::CheckLevel(const char* path)
{
    size_t before = _problems.size();
    std::vector<FileParser::Mismatch> mismatches;
    FileParser parser;
    bool opened = false;
    std::string message = Quietly([&] { return parser.Load(path); }, &opened);
    if (!opened) {
        Add(path, 0, "cannot be opened" + (message.empty() ? "" : " (" + message + ")"));
        return false;
    }
    LevelFile level;
    FileParser::_gMismatches = &mismatches;
    level.Read(parser);
    FileParser::_gMismatches = nullptr;

    // The files a level names are looked for as the game would look for them playing the
    // data set that holds the level (or the one given, which is the working folder then).
    int here = -1;
    if (!_fromWorkingFolder) {
        std::string absolute = path;
        char working[4096];
        if (absolute[0] != '/' && getcwd(working, sizeof working))
            absolute = std::string(working) + "/" + absolute;
        std::string dataSet = DataSetOf(absolute);
        if (!dataSet.empty()) {
            here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (here >= 0 && chdir(dataSet.c_str()) != 0) {
                close(here);
                here = -1;
            }
        }
    }
    level.CheckFiles();

    // Lines out of shape and refusals of the game's rules, in the order of the file.
    std::vector<Problem> found;
    for (const FileParser::Mismatch& m : mismatches) {
        Problem problem = {m._file, m._line, "expected " + m._expected + ", found \"" + m._found + "\": " + m._reason};
        found.push_back(problem);
    }
    for (const LevelFile::Refusal& refusal : level._refusals) {
        Problem problem = {path, refusal._line, refusal._text};
        found.push_back(problem);
    }
    std::stable_sort(found.begin(), found.end(), [](const Problem& a, const Problem& b) {
        return (a._line == 0 ? INT_MAX : a._line) < (b._line == 0 ? INT_MAX : b._line);
    });
    _problems.insert(_problems.end(), found.begin(), found.end());

    // A line out of shape or refused names no file worth looking into.
    std::set<int> broken;
    for (const Problem& problem : found)
        broken.insert(problem._line);
    for (const LevelFile::Reference& reference : level._references) {
        if (!broken.count(reference._line))
            CheckReference(path, reference);
    }
    if (here >= 0) {
        if (fchdir(here) != 0)
            std::fprintf(stderr, "brelix-check: lost the working folder\n");
        close(here);
    }
    return _problems.size() == before;
}

void FileCheck::CheckPicture(const std::string& file, int line, const std::string& path)
{
    std::string why = RegularFile::Refusal(path.c_str(), "picture", (long long)PictureCheck::kMaxFileBytes);
    if (!why.empty()) {
        Add(file, line, path + ": " + why);
        return;
    }
    Texture picture;
    bool ok = false;
    std::string message = Quietly([&] { return picture.Read(path.c_str()); }, &ok);
    if (!ok)
        Add(file, line, Refused(path, message));
}

void FileCheck::CheckReference(const std::string& file, const LevelFile::Reference& reference)
{
    const std::string& path = reference._path;
    int line = reference._line;
    // The height map and whether the sky faces are there: the level's own rules, told above.
    if (reference._kind == LevelFile::kHeightMap)
        return;
    if (reference._kind == LevelFile::kSkyBox) {
        for (const char* suffix : SkyBox::kFaceSuffix) {
            if (IsFile(path + suffix))
                CheckPicture(file, line, path + suffix);
        }
        return;
    }
    if (path.empty()) {
        Add(file, line, "names no file");
        return;
    }
    if (reference._kind == LevelFile::kPicture) {
        CheckPicture(file, line, path);
        return;
    }
    // Too large a file is the loader's to tell.
    std::string why = RegularFile::Refusal(path.c_str(), reference._kind == LevelFile::kModel ? "MD2 model" : "music file",
                                           LLONG_MAX);
    if (!why.empty()) {
        Add(file, line, path + ": " + why);
        return;
    }
    bool ok = false;
    std::string message;
    if (reference._kind == LevelFile::kModel) {
        MD2Model model;
        message = Quietly([&] { return model.ReadFile(path.c_str()); }, &ok);
    } else if (reference._kind == LevelFile::kMusic) {
        message = Quietly([&] { return Music::Loadable(path.c_str()); }, &ok);
        if (!ok && message.empty())
            message = Mix_GetError();
    }
    if (!ok)
        Add(file, line, Refused(path, message));
}

bool FileCheck::CheckMenu(const char* path)
{
    size_t before = _problems.size();
    std::vector<FileParser::Mismatch> mismatches;
    Menu menu;
    bool ok = false;
    FileParser::_gMismatches = &mismatches;
    std::string message = Quietly([&] { return menu.ReadMenuFile(path); }, &ok);
    FileParser::_gMismatches = nullptr;
    AddMismatches(mismatches);
    if (!ok) {
        Add(path, 0, "the game refuses the menu" + (message.empty() ? "" : " (" + message + ")"));
        return false;
    }
    // A chooser offers the values its preference may hold: as many, neither more nor fewer.
    for (MenuScreen* screen : menu._screens) {
        for (MenuItem* item : screen->_items) {
            MenuItemChoose* choose = dynamic_cast<MenuItemChoose*>(item);
            if (!choose)
                continue;
            const PreferenceRanges::Range* range = PreferenceRanges::Find(choose->_key);
            std::string name = std::string("the chooser \"") + choose->_text + "\" (key " + choose->_key + ")";
            if (range == nullptr) {
                if (std::strcmp(choose->_key, "resolution") != 0)
                    Add(path, 0, name + ": the game reads no preference of that name");
                continue;
            }
            int wanted = range->highest - range->lowest + 1;
            if (choose->_valueCount != wanted)
                Add(path, 0, name + " offers " + std::to_string(choose->_valueCount) + " values, the game knows " +
                                 std::to_string(wanted));
        }
    }
    return _problems.size() == before;
}
