#pragma once
#include <SDL.h>

#include "core/StateOfPlay.h"
#include "core/WindowCommand.h"
#include "level/GameOptions.h"
#include "menu/Menu.h"

class GameLevel;
class KeyPreferences;
class Screen;

// The driver: reads the preferences, opens the screen, alternates between the menu
// and the three levels until the player quits, then saves the best score.
class Game : public StateOfPlay {
public:
    // Action ids of the menu file that mean something here.
    enum {
        kActionPlay = 101,
        kActionQuit = 199,
        kActionKeepOptions = 301,
        kActionSky = 302,
        kActionTerrainDetail = 303,
        kActionFog = 304,
        kActionFPSDisplay = 305,
        kActionQuality = 306,
        kActionMusic = 401,
        kActionSoundFX = 402,
        kActionDifficulty = 501,
        kActionInvertAxis = 502,
        kActionMouseSensitivity = 620,
        kActionDefaultKeys = 630,
        kActionResolution = 801,
        kActionDisplay = 802,
        kActionApplyVideo = 803,
        kActionLeaveVideo = 899,
        kActionResize = 9999
    };
    static const int kLevelCount = 3;
    static const char* const kLevelFiles[kLevelCount];
    // Window (0) or full screen (1) for this run whatever the preferences say; -1: as stored.
    static int _displayOverride;
    // 1: the fast picture this run (the stored quality choice stays).
    static int _fastOverride;

    Screen* _screen;
    KeyPreferences* _prefs;
    Menu _menu;
    GameLevel* _level;
    GameOptions _options;
    GameOptions _pendingOptions;
    int _reloadLevel;
    int _mouseSensitivity;  // the chooser's step; outside it the default
    int _newPlayer;  // the preferences file did not exist when the game started; cleared by the first game
    int _levelPlaying;  // a level's loop runs (the window's keys reach the driver from inside it)
    int _quitRequested;  // the window was closed during a level: no menu afterwards

    Game();
    ~Game() override;
    // The state digest (shell/StateDigest), handed to the seams' stand-ins while the game runs.
    uint64_t DigestHash() const override;
    std::string DigestText() const override;

    // 0 when the player quits; 1 when the screen or the menu cannot be opened.
    int Init();
    void LoadPreferences();
    void ProcessMenuAction();
    void BuildResolutionListMenu();
    // The one rebuild after a change of mode, menu or level: the new mode, then every texture,
    // display list and buffer the old context held. A new window (another display) also takes
    // the level's input grab again; a resized one keeps it.
    void ResizeScreen(int width, int height, bool fullScreen, bool newWindow = true);
    // The Music option on the music playing (the preloaded level's, in the menu) and on
    // any track started later.
    void ApplyMusicVolume();
    // Alt+Enter and F11: the other of window and full screen, applied as the Video
    // screen's Apply does and stored as the display choice.
    void ToggleDisplay();
    // What the window's keys do (WindowCommand's handler).
    static void OnWindowCommand(WindowCommand::Kind kind, int width, int height, void* game);

    // The resolution chooser's list, smallest mode first: "\"640 x 480\",\"800 x 600\"".
    // Only the smallest modes that fit the chooser are offered (at most maxValues values
    // and maxLength characters), so that value i stays game index i. Returns how many.
    static int BuildResolutionListText(SDL_Rect** modes, int modeCount, char* list, int maxLength, int maxValues);
    // Action 803 without the mode change: false when resolution and display are as in
    // force; otherwise the pending record becomes the one in force and width and height
    // receive the size of its mode (an index outside the mode list is brought into it).
    bool TakePendingVideoSettings(int* width, int* height);
    // Replaces the level by a fresh one built from levelFile. False, with a message and
    // no level, when the file does not give a level fit to run.
    bool LoadLevel(const char* levelFile);
    // Levels 1 to 3 as long as each ends completed; no level is left afterwards.
    void PlayLevels();

private:
    void DeleteLevel();

    Game(const Game&);
    Game& operator=(const Game&);
};
