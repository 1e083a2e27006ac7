#include "core/Game.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include "core/Screen.h"
#include "fileio/KeyPreferences.h"

Game::Game() : _screen(NULL), _prefs(NULL), _reloadLevel(0)
{
    GameOptions none = {};
    _options = none;
    _pendingOptions = none;
}

Game::~Game()
{
    delete _screen;
    delete _prefs;
}

void Game::LoadPreferences()
{
    _prefs = new KeyPreferences();
    if (!_prefs->Load("Brelix3.pref")) {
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
    // A game always starts at score 0, and the file keeps 0 for it.
    _prefs->SetValueForKey("currentscore", 0);
    _options.currentScore = _prefs->GetValueForKey("currentscore");
    _options.topScore = _prefs->GetValueForKey("topscore");
    _pendingOptions = _options;
}

int Game::Init()
{
    _screen = new Screen();
    LoadPreferences();
    if (!_screen->Init(_options.resolution, _options.display != 0, 32))
        return -1;

    // Until the menu exists: a cleared window until it is closed or the process is
    // asked to quit.
    bool running = true;
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                running = false;
        }
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapBuffers();
        SDL_Delay(10);
    }

    _prefs->SetValueForKey("topscore", _options.topScore);
    _prefs->Save();
    return 0;
}
