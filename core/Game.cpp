/*
 * Runs the main cycle: level 1 is built, the menu turns its frames until play or quit, the levels
 * run, and the cycle starts over. Menu actions go through ProcessMenuAction into _options, the
 * record the levels are loaded with; resolution and display wait in _pendingOptions until
 * TakePendingVideoSettings moves them over. The window's commands come in through OnWindowCommand,
 * also during a level. Changes of window or mode end in ResizeScreen, which sets the mode before
 * it rebuilds what lived in the GL context. _level is null whenever no level is loaded, so it is
 * checked before use.
 */
#include "core/Game.h"

#include <SDL_opengl.h>
#include <cstdio>
#include <cstring>
#include <malloc.h>

#include "core/Screen.h"
#include "core/ScreenShot.h"
#include "core/Seams.h"
#include "core/WindowCommand.h"
#include "fileio/KeyPreferences.h"
#include "fileio/MouseSensitivity.h"
#include "level/EnemyAI.h"
#include "level/GameLevel.h"
#include "level/Shield.h"
#include "media/CFont.h"
#include "media/Music.h"
#include "media/SoundFX.h"
#include "media/Texture.h"
#include "menu/MenuItemChoose.h"
#include "models/JIGModel.h"
#include "shell/StateDigest.h"

const char* const Game::kLevelFiles[Game::kLevelCount] = {"data/level1.txt", "data/level2.txt", "data/level3.txt"};

static const char* const kMenuFile = "data/menu.txt";

int Game::_displayOverride = -1;
int Game::_fastOverride = 0;

// The pointers start null so that the destructor works after an Init that stopped early. The seams
// learn of the game last, when both option records are already zeroed.
Game::Game()
    : _screen(NULL), _prefs(NULL), _level(NULL), _reloadLevel(0), _mouseSensitivity(-1), _newPlayer(0),
      _levelPlaying(0), _quitRequested(0)
{
    GameOptions none = {};
    _options = none;
    _pendingOptions = none;
    Seams::Installed().GameRuns(this);
}

// Withdraws from the seams and the window commands first, so that neither can reach a game that is
// half deleted.
Game::~Game()
{
    Seams::Installed().GameRuns(nullptr);
    WindowCommand::Unregister(this);
    delete _level;
    delete _screen;
    delete _prefs;
}

void Game::LoadPreferences()
{
    _prefs = new KeyPreferences();
    _newPlayer = _prefs->Load("Brelix3.pref") ? 0 : 1;
    // Resolution 1 is the second smallest mode, as index 0 stands for the smallest. No quality is
    // set here, which leaves it at the full picture.
    if (_newPlayer) {
        _prefs->SetValueForKey("resolution", 1);
        _prefs->SetValueForKey("display", 1);
        _prefs->SetValueForKey("sky", 0);
        _prefs->SetValueForKey("terraindetail", 0);
        _prefs->SetValueForKey("fog", 0);
        _prefs->SetValueForKey("fpsdisplay", 0);
        _prefs->SetValueForKey("music", 0);
        _prefs->SetValueForKey("soundfx", 0);
        _prefs->SetValueForKey("invertaxis", 0);
        _prefs->SetValueForKey("difficulty", 0);
        _prefs->SetValueForKey("currentscore", 0);
        _prefs->SetValueForKey("topscore", 0);
        _prefs->SetValueForKey("keys", 0);
    }
    _options.resolution = _prefs->GetValueForKey("resolution");
    _options.display = _prefs->GetValueForKey("display") != 0 ? 1 : 0;
    _options.sky = _prefs->GetValueForKey("sky") != 0 ? 1 : 0;
    _options.terrainDetail = _prefs->GetValueForKey("terraindetail");
    _options.fog = _prefs->GetValueForKey("fog") != 0 ? 1 : 0;
    _options.fpsDisplay = _prefs->GetValueForKey("fpsdisplay") != 0 ? 1 : 0;
    _options.music = _prefs->GetValueForKey("music");
    _options.soundFX = _prefs->GetValueForKey("soundfx");
    _options.invertAxis = _prefs->GetValueForKey("invertaxis") != 0 ? 1 : 0;
    _options.difficulty = _prefs->GetValueForKey("difficulty");
    // Written only once chosen: a file without it asks for the full picture.
    _options.quality = _prefs->GetValueForKey("quality") == 1 ? 1 : 0;
    _mouseSensitivity = _prefs->GetValueForKey(MouseSensitivity::kPrefKey);
    // A game always starts at score 0, and the file keeps 0 for it.
    _prefs->SetValueForKey("currentscore", 0);
    _options.currentScore = _prefs->GetValueForKey("currentscore");
    _options.topScore = _prefs->GetValueForKey("topscore");
    // Receives the address, not the value, so a top score raised later in _options can be saved
    // without another call here.
    _prefs->KeepTopScore(&_options.topScore);
    // The stored choice stays for the next run.
    if (_displayOverride == 0 || _displayOverride == 1) {
        _options.display = _displayOverride;
        std::printf("Display for this run: %s\n", _displayOverride ? "full screen" : "window");
    }
    if (_fastOverride) {
        _options.quality = 1;
        std::printf("Quality for this run: fast\n");
    }
    // Equal records mean that no video change is waiting.
    _pendingOptions = _options;
}

// The order matters: the preferences give the mode for the screen, and the menu is loaded with
// both. The window commands are registered only after that, because their handler uses screen and
// menu. An early return leaves the deleting to the destructor.
int Game::Init()
{
    _screen = new Screen();
    LoadPreferences();
    if (!_screen->Init(_options.resolution, _options.display != 0, 32)) {
        std::fprintf(stderr, "Brelix cannot run without its screen; the game stops\n");
        return 1;
    }
    // Without its screens, items and scene the menu cannot be shown.
    if (!_menu.Load(kMenuFile, "data/font/textureFont", _prefs, _screen)) {
        std::fprintf(stderr, "The menu %s cannot be used; the game stops\n", kMenuFile);
        return 1;
    }
    BuildResolutionListMenu();
    _menu.SetChooseItemValue(kActionDisplay, _options.display);
    _menu.SetChooseItemValue(kActionQuality, _options.quality);
    WindowCommand::Register(OnWindowCommand, this);
    SDL_ShowCursor(0);
    _reloadLevel = 0;

    for (;;) {
        // Level 1 is built before the menu is shown, so that play starts at once; its
        // music plays in the menu, at the option's volume from its first sample.
        ApplyMusicVolume();
        LoadLevel(kLevelFiles[0]);
        // Each pass is one menu frame. Play and quit also pass through ProcessMenuAction, where
        // they fall to the default case and do nothing.
        do {
            _menu.Update();
            _menu.Render();
            ProcessMenuAction();
        } while (_menu._actionID != kActionPlay && _menu._actionID != kActionQuit);
        if (_menu._actionID == kActionQuit)
            break;

        // A level that could not be built is tried again: the message comes once more
        // and the menu returns.
        if (_reloadLevel || !_level) {
            // A changed difficulty leads here as well, since the waiting level was built before
            // the choice.
            LoadLevel(kLevelFiles[0]);
            _reloadLevel = 0;
        }
        PlayLevels();
        if (_quitRequested)
            break;

        _menu.TakeOver();
        _menu.RebuildLists();
        _menu.Update();
        // These counts are static and outlive the deleted level, so without this the next game
        // would start with the old ones.
        EnemyAI::_numKills = 0;
        Shield::_numDestroyed = 0;
        if (_menu._actionID == kActionQuit)
            break;
        // What the player did in that frame counts like in any other menu frame.
        ProcessMenuAction();
    }

    // From here on no window command can reach the level or the screen while they go away.
    WindowCommand::Unregister(this);
    // The level preloaded for the next game goes while SDL and the mixer are still up.
    DeleteLevel();
    SDL_ShowCursor(1);
    _prefs->SetValueForKey("topscore", _options.topScore);
    _prefs->Save();
    return 0;
}

// Init calls this before LoadLevel, when there is no level: the stream volume is then set for the
// track about to start. Once a level with music exists, its own music takes the new volume.
void Game::ApplyMusicVolume()
{
    float volume = Music::VolumeForChoice(_options.music);
    if (_level && _level->_music)
        _level->_music->SetVolume(volume);
    else
        Music::SetStreamVolume(volume);
}

void Game::DeleteLevel()
{
    delete _level;
    _level = NULL;
}

// The old level is deleted before the new one is built, so the two never exist together. After a
// failure _level is null, which Init and PlayLevels test for.
bool Game::LoadLevel(const char* levelFile)
{
    DeleteLevel();
    std::printf("Loading level %s\n", levelFile);
    _level = new GameLevel();
    if (_level->Load(levelFile, _screen, &_options)) {
        // The levels before leave freed pages among the kept ones; the system gets them
        // back, so that the menu costs the same after every game.
        malloc_trim(0);
        std::printf("Level %s ready\n", levelFile);
        return true;
    }
    std::fprintf(stderr, "The level %s cannot be played; back to the menu\n", levelFile);
    DeleteLevel();
    return false;
}

// Level 1 is not loaded here: Init has it ready, and without it this returns at once. Completing
// level 1 loads level 2; a level that is lost or left ends the loop, and Init goes back to the
// menu unless the window was closed.
void Game::PlayLevels()
{
    for (int n = 0; n < kLevelCount; ++n) {
        if (n > 0 && !LoadLevel(kLevelFiles[n]))
            return;
        if (!_level)
            return;
        if (n == 0) {
            _level->_hints.ShowForFirstLevel(_newPlayer != 0);
            _newPlayer = 0;
        }
        std::printf("Playing %s\n", kLevelFiles[n]);
        // Each level is a new object, so bindings and sensitivity are handed over again every
        // time.
        _level->_bindings = &_menu._bindings;
        _level->_mouseSensitivity = MouseSensitivity::Factor(_mouseSensitivity);
        // Level 1 was built before the menu was shown, so options chosen there since then reach it
        // only now.
        _level->UpdateOptionsFromMenu();
        // Set just around the loop, so that a ResizeScreen called from inside it knows to restore
        // the level's display state.
        _levelPlaying = 1;
        _level->MainLoop();
        _levelPlaying = 0;
        // Both results are read before DeleteLevel takes them away.
        bool completed = _level->_completed != 0;
        if (_level->_quitGame)
            _quitRequested = 1;
        // Saved after each level, completed or not, rather than only when the program ends.
        if (_prefs)
            _prefs->SaveTopScore();
        DeleteLevel();
        if (!completed)
            return;
    }
}

// Turns the menu's last action into a setting. Most take effect in _options at once, but
// resolution and display only change _pendingOptions until action 803. Ids without a case are
// ignored.
void Game::ProcessMenuAction()
{
    int value = _menu._actionValue;
    switch (_menu._actionID) {
    case kActionKeepOptions:
    case kActionLeaveVideo:
        // Starting from the options in force drops any video choice that was not applied.
        _pendingOptions = _options;
        break;
    case kActionSky:
        _options.sky = value != 0 ? 1 : 0;
        std::printf("sky changed - now:%i\n", _options.sky);
        break;
    case kActionTerrainDetail:
        _options.terrainDetail = value;
        std::printf("terrain detail changed - now:%i\n", _options.terrainDetail);
        break;
    case kActionFog:
        _options.fog = value != 0 ? 1 : 0;
        std::printf("fog changed - now:%i\n", _options.fog);
        break;
    case kActionFPSDisplay:
        _options.fpsDisplay = value != 0 ? 1 : 0;
        std::printf("fps display changed - now:%i\n", _options.fpsDisplay);
        break;
    case kActionQuality:
        _options.quality = value != 0 ? 1 : 0;
        std::printf("quality changed - now:%s\n", _options.quality ? "fast" : "full");
        break;
    case kActionMusic:
        _options.music = value;
        ApplyMusicVolume();
        break;
    case kActionSoundFX:
        _options.soundFX = value;
        // The choices run from loud to silent: 0 gives 0.75, 1 gives 0.5, 2 gives 0.25 and 3 gives
        // 0.
        SoundFX::_globalVolume = (3 - value) * 0.25f;
        break;
    case kActionDifficulty:
        _options.difficulty = value;
        std::printf("difficulty changed - now:%i\n", _options.difficulty);
        // The level waiting behind the menu has the old difficulty; Init builds it anew when play
        // is chosen.
        _reloadLevel = 1;
        break;
    case kActionInvertAxis:
        _options.invertAxis = value != 0 ? 1 : 0;
        break;
    case kActionMouseSensitivity:
        _mouseSensitivity = value;
        std::printf("mouse sensitivity changed - now:%i (factor %g)\n", value, MouseSensitivity::Factor(value));
        break;
    case kActionDefaultKeys:
        _menu.RestoreDefaultKeys();
        break;
    case kActionResolution:
        _pendingOptions.resolution = value;
        break;
    case kActionDisplay:
        _pendingOptions.display = value != 0 ? 1 : 0;
        break;
    case kActionApplyVideo: {
        int width = 0, height = 0;
        // With nothing changed this is false, and the costly rebuild is skipped.
        if (TakePendingVideoSettings(&width, &height))
            ResizeScreen(width, height, _options.display != 0);
        break;
    }
    case kActionResize:
        // The size comes from the window event and is not stored, so the chosen resolution in
        // _options stays.
        ResizeScreen(_menu._resizeEvent.resize.w, _menu._resizeEvent.resize.h, false);
        break;
    default:
        break;
    }
}

// Borrows _pendingOptions for a change of display alone. Example: resolution 1 and full screen are
// in force and resolution 3 is pending. The mode set is that of resolution 1 in a window, and
// afterwards resolution 3 is still pending, now with display 0.
void Game::ToggleDisplay()
{
    // Only the display changes: a resolution chosen on the Video screen and not applied
    // stays pending there.
    GameOptions pending = _pendingOptions;
    // TakePendingVideoSettings replaces the whole record, so this copy keeps sky, sound and scores
    // as they are.
    _pendingOptions = _options;
    _pendingOptions.display = _options.display ? 0 : 1;
    int width = 0, height = 0;
    if (TakePendingVideoSettings(&width, &height))
        ResizeScreen(width, height, _options.display != 0);
    // Without this the pending record would still ask for the old display, and the next Apply
    // would switch back.
    pending.display = _options.display;
    _pendingOptions = pending;
    std::printf("Display: %s\n", _options.display ? "full screen" : "window");
    _menu.SetChooseItemValue(kActionDisplay, _options.display);
    if (_prefs)
        _prefs->SetValueAndSave("display", _options.display);
}

// data is the game passed to Register. A resize asks for no new window, so the level's input grab
// is left alone.
void Game::OnWindowCommand(WindowCommand::Kind kind, int width, int height, void* data)
{
    Game* game = static_cast<Game*>(data);
    if (kind == WindowCommand::kToggleDisplay)
        game->ToggleDisplay();
    else if (kind == WindowCommand::kResize && game->_screen)
        game->ResizeScreen(width, height, false, false);
    else if (kind == WindowCommand::kScreenShot && game->_screen)
        ScreenShot::Request(game->_screen);
}

// When it returns false, width and height are not written, so callers use them only after true.
bool Game::TakePendingVideoSettings(int* width, int* height)
{
    if (_pendingOptions.resolution == _options.resolution && _pendingOptions.display == _options.display)
        return false;
    // Everything is copied, not just the two video fields, so the pending record must have started
    // as a copy of the options in force.
    _options = _pendingOptions;
    int index = Screen::ClampModeIndex(_options.resolution, _screen->_modeCount);
    // The modes are stored largest first while the index counts from the smallest: with 5 modes,
    // index 1 is entry 3. The index is clamped first because any other value would read outside
    // the list.
    SDL_Rect* mode = _screen->_modes[_screen->_modeCount - 1 - index];
    if (index != _options.resolution) {
        std::printf("Mode %i is not among the %i modes; using mode %i: %i x %i\n", _options.resolution,
                    _screen->_modeCount, index, mode->w, mode->h);
        // Both records get the corrected index, so the next call finds them equal.
        _options.resolution = index;
        _pendingOptions.resolution = index;
    }
    *width = mode->w;
    *height = mode->h;
    return true;
}

// Walks the modes from the end, where the smallest is. Given 1024 x 768, 800 x 600 and 640 x 480
// with maxValues 2, the list holds 640 x 480 and 800 x 600, and 2 is returned. list needs room for
// maxLength characters and the closing zero; without modes it is empty.
int Game::BuildResolutionListText(SDL_Rect** modes, int modeCount, char* list, int maxLength, int maxValues)
{
    list[0] = '\0';
    int length = 0;
    int offered = 0;
    for (int i = modeCount - 1; i >= 0 && offered < maxValues; --i) {
        char entry[64];
        int entryLength = std::snprintf(entry, sizeof entry, offered == 0 ? "\"%i x %i\"" : ",\"%i x %i\"",
                                        modes[i]->w, modes[i]->h);
        // The larger modes that do not fit are left out, keeping value i as game index i.
        if (entryLength < 0 || length + entryLength > maxLength)
            break;
        // The closing zero is copied along, so the list is a complete string wherever the loop
        // stops.
        std::memcpy(list + length, entry, static_cast<size_t>(entryLength) + 1);
        length += entryLength;
        ++offered;
    }
    return offered;
}

void Game::BuildResolutionListMenu()
{
    char list[MenuItemChoose::kMaxListLength + 1];
    int offered = BuildResolutionListText(_screen->_modes, _screen->_modeCount, list, MenuItemChoose::kMaxListLength,
                                          MenuItemChoose::kMaxValues);
    std::printf("%s\n", list);
    if (offered < _screen->_modeCount)
        std::printf("The resolution list offers the %i smallest of the %i modes\n", offered, _screen->_modeCount);
    _menu.SetChooseItemValueList(kActionResolution, list);
}

// The mode is set first, because everything rebuilt after it must be made in the context that will
// draw it.
void Game::ResizeScreen(int width, int height, bool fullScreen, bool newWindow)
{
    _screen->Resize(width, height, fullScreen, 32);
    // The GL context may have been replaced: every texture, display list and buffer is rebuilt,
    // the preloaded level's models included.
    Texture::ReloadAll();
    CFont::ReloadAll();
    _menu.RebuildLists();
    // In the menu this is the preloaded level, and each of its models may be absent.
    if (_level) {
        if (_level->_shieldModel)
            _level->_shieldModel->RebuildKeptFrame();
        if (_level->_generatorModel)
            _level->_generatorModel->RebuildKeptFrame();
        if (_level->_shipModel)
            _level->_shipModel->RebuildKeptFrame();
    }
    // A new context starts with OpenGL's default state, so fog, depth test and texturing are set
    // again.
    glFogf(GL_FOG_START, 1.0f);
    glFogf(GL_FOG_END, 10.0f);
    glFogi(GL_FOG_MODE, GL_EXP2);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    // Left out in the menu, where a level can be loaded without running.
    if (_level && _levelPlaying)
        _level->ApplyDisplayState(newWindow);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

uint64_t Game::DigestHash() const
{
    return StateDigest::Hash(this);
}

std::string Game::DigestText() const
{
    return StateDigest::Text(this);
}
