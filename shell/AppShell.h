#pragma once
#include <string>
#include <vector>

#include "shell/CommandLine.h"

// The arguments handed to SDL_main, and whether the desktop started the program
// (it then adds a "-psn..." process serial number argument).
extern int gArgc;
extern char** gArgv;
extern int gFinderLaunch;

// The desktop shell on Linux: arguments, the folder that holds "data", the usable
// screen area for the window clamp, the quit signals; then the game.
class AppShell {
public:
    // The options the program was started with (read by Run before anything else).
    static CommandLine _gCommandLine;
    // The window's class: the desktop id, as the desktop entry's StartupWMClass says.
    static const char kWindowClass[];

    // Everything main does; entry is the game's SDL_main. --help, --version and a bad
    // command line end here, before SDL starts.
    static int Run(int argc, char** argv, int (*entry)(int, char**));

    // Sets gArgc, gArgv and gFinderLaunch: a first argument starting with "-psn" leaves
    // only the program name.
    static void TakeArguments(int argc, char** argv);
    static bool HasDataFolder(const std::string& folder);
    // The first of the working folder, the executable's folder and the share folders that
    // holds a "data" folder; empty when none does.
    static std::string FindDataFolder(const std::string& working, const std::string& executableFolder,
                                      const std::vector<std::string>& shareFolders);
    // The folder of the running program (from /proc/self/exe); empty when unknown.
    static std::string ExecutableFolder();
    static std::vector<std::string> ShareFolders(const std::string& executableFolder);
    // The folder holding "data" for a --data argument: the argument itself when it holds a
    // "data" folder, its parent when it is a folder named "data"; empty otherwise.
    static std::string GivenDataFolder(const std::string& given);
    // Changes into the folder that holds "data" (the given one, else the first found);
    // false when that fails or the given folder holds no data.
    static bool EnterDataFolder(const std::string& given);
    // The BRELIX_SCREEN_MAX value for a desktop of width x height: room for a title bar
    // is left; "0,0" (no clamp) when the size is unknown.
    static std::string ScreenMaxValue(int width, int height);
    // --window 0, --fullscreen 1, neither -1; both: -2 with the reason in err.
    static int DisplayChoice(const CommandLine& commandLine, std::string& err);
    // Sets BRELIX_SCREEN_MAX from the desktop size unless the user has set it.
    static void ExportScreenMax();
};
