/*
 * Brings the program from main to the game's entry function. Run sets the order: arguments first,
 * then the options for display, quality and demo, then the data folder and the screen size, and
 * last the game between the demo's Begin and Finish. The results travel through process-wide
 * state, namely gArgc and gArgv, _gCommandLine, the overrides in Game, environment variables and
 * the working folder, so they must be in place before entry runs. Options that are refused end the
 * run with status 2, a data folder that cannot be entered with 1.
 */
#include "shell/AppShell.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Game.h"
#include "core/PadDevice.h"
#include "core/QuitRequest.h"
#include "shell/DemoSession.h"

int gArgc = 0;
char** gArgv = NULL;
int gFinderLaunch = 0;

CommandLine AppShell::_gCommandLine;

#ifndef BRELIX_SHARE_FROM_BIN
#define BRELIX_SHARE_FROM_BIN "../share/brelix"
#endif

// A window's title bar, kept free below the desktop's height.
static const int kTitleBarHeight = 22;

const char AppShell::kWindowClass[] = "org.brelix.Brelix";

void AppShell::TakeArguments(int argc, char** argv)
{
    if (argc >= 2 && argv[1] && std::strncmp(argv[1], "-psn", 4) == 0) {
        gArgc = 1;
        gFinderLaunch = 1;
    } else {
        gArgc = argc;
        gFinderLaunch = 0;
    }
    // The array is passed on whole. After a "-psn" argument just the count of 1 hides the rest, so
    // readers must go by gArgc.
    gArgv = argv;
}

bool AppShell::HasDataFolder(const std::string& folder)
{
    // An empty name would test "/data" at the root. Unknown folders arrive here as empty strings,
    // from ExecutableFolder for example.
    if (folder.empty())
        return false;
    struct stat info;
    // stat follows symbolic links, so a link to a folder counts as one.
    return stat((folder + "/data").c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string AppShell::FindDataFolder(const std::string& working, const std::string& executableFolder,
                                     const std::vector<std::string>& shareFolders)
{
    if (HasDataFolder(working))
        return working;
    if (HasDataFolder(executableFolder))
        return executableFolder;
    for (size_t i = 0; i < shareFolders.size(); ++i) {
        if (HasDataFolder(shareFolders[i]))
            return shareFolders[i];
    }
    return "";
}

std::string AppShell::ExecutableFolder()
{
    char path[PATH_MAX];
    // readlink writes no terminator; one byte is held back for the one added below.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "";
    path[length] = '\0';
    char* slash = std::strrchr(path, '/');
    if (!slash)
        return "";
    // For a program directly in the root, cutting at the slash would leave an empty string, which
    // means unknown.
    if (slash == path)
        return "/";
    *slash = '\0';
    return path;
}

std::vector<std::string> AppShell::ShareFolders(const std::string& executableFolder)
{
    std::vector<std::string> folders;
    // With the default setting, a program in /opt/game/bin looks in /opt/game/bin/../share/brelix.
    // These folders are tried in order, so the one next to the program wins over the system's.
    if (!executableFolder.empty())
        folders.push_back(executableFolder + "/" BRELIX_SHARE_FROM_BIN);
    folders.push_back("/usr/local/share/brelix");
    folders.push_back("/usr/share/brelix");
    return folders;
}

std::string AppShell::GivenDataFolder(const std::string& given)
{
    if (HasDataFolder(given))
        return given;
    std::string folder = given;
    // Trailing slashes would make the last name empty. "games/data/" becomes "games/data" with
    // parent "games"; plain "data" has the parent "." and "/data" has "/". The size test keeps "/"
    // itself.
    while (folder.size() > 1 && folder[folder.size() - 1] == '/')
        folder.erase(folder.size() - 1);
    size_t slash = folder.rfind('/');
    std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    if (name != "data")
        return "";
    std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    return HasDataFolder(parent) ? parent : "";
}

bool AppShell::EnterDataFolder(const std::string& given)
{
    char working[PATH_MAX];
    std::string current = getcwd(working, sizeof working) ? working : "";
    std::string folder;
    if (!given.empty()) {
        folder = GivenDataFolder(given);
        // A folder named by the user is not replaced by a search: if it is wrong, the start fails.
        if (folder.empty()) {
            std::fprintf(stderr, "brelix: %s is no data folder and holds none\n", given.c_str());
            return false;
        }
    } else {
        std::string executable = ExecutableFolder();
        folder = FindDataFolder(current, executable, ShareFolders(executable));
    }
    // Reached with nothing found by the search alone. It is reported but does not stop the start,
    // and the working folder stays as it is.
    if (folder.empty()) {
        std::fprintf(stderr, "Error: no se encuentra la carpeta data (ni en %s ni junto al programa)\n",
                     current.c_str());
        return true;
    }
    if (folder == current)
        return true;
    if (chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "chdir (parentdir) == 0\n");
        return false;
    }
    // Named as the system resolves it: "bin/../share" says little to a reader.
    std::printf("Data folder: %s/data\n", getcwd(working, sizeof working) ? working : folder.c_str());
    return true;
}

std::string AppShell::ScreenMaxValue(int width, int height)
{
    char text[64];
    // A desktop of 1920 x 1080 gives "1920,1058". One no taller than the title bar counts as
    // unknown.
    if (width <= 0 || height - kTitleBarHeight <= 0)
        std::snprintf(text, sizeof text, "0,0");
    else
        std::snprintf(text, sizeof text, "%i,%i", width, height - kTitleBarHeight);
    return text;
}

// The X root window's size, asked of Xlib directly. The connection stays open for
// the whole run: were it the server's last client, closing it would make the server
// reset, and SDL's own connection a moment later would be refused.
static bool DesktopSize(int& width, int& height)
{
#ifdef __EMSCRIPTEN__
    // A page has no X server, and its canvas is the window: nothing to clamp to.
    return false;
#endif
    // Looked up at run time, so a system without libX11 just has no known size.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!x11)
        return false;
    typedef void* (*OpenDisplay)(const char*);
    typedef int (*DefaultScreen)(void*);
    typedef int (*ScreenSize)(void*, int);
    OpenDisplay openDisplay = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    DefaultScreen defaultScreen = reinterpret_cast<DefaultScreen>(dlsym(x11, "XDefaultScreen"));
    ScreenSize displayWidth = reinterpret_cast<ScreenSize>(dlsym(x11, "XDisplayWidth"));
    ScreenSize displayHeight = reinterpret_cast<ScreenSize>(dlsym(x11, "XDisplayHeight"));
    if (!openDisplay || !defaultScreen || !displayWidth || !displayHeight)
        return false;
    void* display = openDisplay(NULL);
    if (!display)
        return false;
    int screen = defaultScreen(display);
    width = displayWidth(display, screen);
    height = displayHeight(display, screen);
    return width > 0 && height > 0;
}

void AppShell::ExportScreenMax()
{
    // A value from the user wins even when it is empty, since getenv returns NULL only for an
    // unset variable.
    if (std::getenv("BRELIX_SCREEN_MAX"))
        return;
    std::printf("Checking visible screen area...\n");
    int width = 0, height = 0;
    // DesktopSize may have written to both before failing, so they go back to 0, which
    // ScreenMaxValue takes as unknown.
    if (!DesktopSize(width, height))
        width = height = 0;
    std::string value = ScreenMaxValue(width, height);
    if (value == "0,0")
        std::printf("no screen size known: windows are not clamped\n");
    else
        std::printf("%i %i\n", width, height - kTitleBarHeight);
    setenv("BRELIX_SCREEN_MAX", value.c_str(), 1);
}

int AppShell::DisplayChoice(const CommandLine& commandLine, std::string& err)
{
    bool window = commandLine.Has("--window"), fullScreen = commandLine.Has("--fullscreen");
    // The result needs a value apart from -1, which already stands for no choice.
    if (window && fullScreen) {
        err = "brelix: --window and --fullscreen exclude each other\n" + CommandLine::UsageLine() + "\n";
        return -2;
    }
    return window ? 0 : fullScreen ? 1 : -1;
}

int AppShell::Run(int argc, char** argv, int (*entry)(int, char**))
{
    TakeArguments(argc, argv);
    int status = _gCommandLine.Parse(gArgc, gArgv);
    // Parse returns -1 to go on; 0 or more is the exit status, with the text to print left in _out
    // or _err.
    if (status >= 0) {
        std::fputs(_gCommandLine._out.c_str(), stdout);
        std::fputs(_gCommandLine._err.c_str(), stderr);
        return status;
    }
    std::string err;
    if (DemoSession::CheckOptions(_gCommandLine, err) >= 0) {
        std::fputs(err.c_str(), stderr);
        return 2;
    }
    Game::_displayOverride = DisplayChoice(_gCommandLine, err);
    if (Game::_displayOverride == -2) {
        std::fputs(err.c_str(), stderr);
        return 2;
    }
    Game::_fastOverride = _gCommandLine.Has("--fast") ? 1 : 0;
    DemoSession demo;
    demo.TakeOptions(_gCommandLine);
    // Recordings keep the keys and the mouse only: a pad would play what they never hold.
    if (!demo.Active())
        PadDevice::Use();
    QuitRequest::Catch();
    // Set before entry runs, because SDL reads its settings from the environment when it starts.
    setenv("SDL_ENABLEAPPEVENTS", "1", 1);
    // The window's X11 class is the desktop entry's StartupWMClass, so docks match the two.
    setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 1);
    // Changes the working folder, so relative paths used after this line resolve against the
    // folder that holds "data".
    if (!EnterDataFolder(_gCommandLine.Value("--data")))
        return 1;
    ExportScreenMax();
    if (!demo.Begin())
        return 2;
    // The game's status passes through Finish, whose result becomes the exit status.
    return demo.Finish(entry(gArgc, gArgv));
}
