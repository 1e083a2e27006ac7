#include "level/GameLevel.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/CVector3.h"
#include "core/GamePad.h"
#include "core/HeldKeys.h"
#include "core/InputState.h"
#include "core/Screen.h"
#include "core/WindowCommand.h"
#include "fileio/KeyBindings.h"
#include "media/Music.h"
#include "world/Camera.h"
#include "world/SkyBox.h"
#include "world/Terrain.h"

// The player's events and keys, the menu's options and what the window asks of the level.

void GameLevel::UpdateOptionsFromMenu()
{
    _showFog = _options->fog == 0;
    _camera->_invertMouse = _options->invertAxis == 0 ? 1 : -1;
    _camera->_mouseSensitivity = _mouseSensitivity;
    if (_music)
        _music->SetVolume(Music::VolumeForChoice(_options->music));
    _showSky = _options->sky ^ 1;
    // The fast picture leaves out the detail texture too: a second texture sampled on every
    // pixel of the landscape.
    _terrain->_showDetail = _options->terrainDetail != 1 && _options->quality != 1;
    _terrain->_undersideStep = _options->quality == 1 ? kFastUndersideStep : 1;
}

void GameLevel::HandlePadPresses()
{
    GamePad::Update(!_running);
    const KeyBindings& bound = _bindings ? *_bindings : KeyBindings::Defaults();
    SDL_keysym key;
    std::memset(&key, 0, sizeof(key));
    if (GamePad::Pressed(GamePad::kStart)) {
        key.sym = (SDLKey)bound._keys[KeyBindings::kPause];
        HandleKeyPressEvent(&key);
    }
    if (GamePad::Pressed(GamePad::kBack)) {
        key.sym = SDLK_ESCAPE;
        HandleKeyPressEvent(&key);
    }
}

void GameLevel::HandleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN: {
        SDL_keysym key = event.key.keysym;
        if (!WindowCommand::Take(key))
            HandleKeyPressEvent(&key);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == 3)
            SDL_WM_SetCaption(" Brelix ", "vOzur");
        break;
    case SDL_QUIT:
        // A closed window, or SIGTERM, means the whole game, as it does in the menu.
        _quit = 1;
        _quitGame = 1;
        if (!_running)
            SDL_ShowCursor(0);
        break;
    case SDL_ACTIVEEVENT:
        // A player who switched away finds the level waiting, with the pointer free.
        if ((event.active.state & SDL_APPINPUTFOCUS) && !event.active.gain && _running && !_introRunning &&
            !_landing && !_gameOver && !_levelComplete) {
            Pause();
            std::printf("Paused: the window lost the focus\n");
        }
        break;
    case SDL_VIDEORESIZE:
        WindowCommand::TakeResize(event.resize.w, event.resize.h);
        break;
    default:
        break;
    }
}

void GameLevel::ApplyDisplayState(bool newWindow)
{
    ApplyFogState();
    _terrain->_listStale = 1;
    _skyBox->_listStale = 1;
    if (newWindow && _running) {
        SDL_WM_GrabInput(SDL_GRAB_ON);
        // The new window's first pointer position is no turn of the player's head.
        DiscardMouseMotion();
    }
}

void GameLevel::Pause()
{
    SDL_WM_GrabInput(SDL_GRAB_OFF);
    if (!_screen->_fullScreen)
        SDL_ShowCursor(1);
    _time->Pause();
    _realTime->Reset();
    _playerControl = 0;
    _orbitYaw = 0.0f;
    _orbitPitch = 20.0f;
    _orbitYawSpeed = 0.01f;
    _orbitDistance = -200.0f;
    _running = 0;
    HeldKeys::NewState(_keys);
}

void GameLevel::Resume()
{
    SDL_WM_GrabInput(SDL_GRAB_ON);
    if (!_screen->_fullScreen)
        SDL_ShowCursor(0);
    _playerControl = 1;
    _orbitDistance = _orbitYaw = _orbitPitch = _orbitYawSpeed = 0.0f;
    _time->Reset();
    _running = 1;
    // Control while the fly-by still ran would drop the eye from its waiting height onto
    // the ship, inside the central shield; the fly-by ends at the next frame instead.
    if (_introRunning)
        _introTimeLeft = -1.0f;
    HeldKeys::NewState(_keys);
}

void GameLevel::HandleKeyPressEvent(SDL_keysym* key)
{
    const KeyBindings& bound = _bindings ? *_bindings : KeyBindings::Defaults();
    if (bound.Is(KeyBindings::kMusic, key->sym)) {
        if (_music) {
            if (_music->isPaused())
                _music->Resume();
            else if (_music->isPlaying())
                _music->Pause();
            else
                _music->Play();
        }
        return;
    }
    if (bound.Is(KeyBindings::kFog, key->sym)) {
        _showFog = !_showFog;
        return;
    }
    if (bound.Is(KeyBindings::kPause, key->sym)) {
        if (_running) {
            // Where the player stood and looked, for whoever tests the keys and the mouse.
            CVector3 p = _camera->_position;
            CVector3 d = _camera->_view - p;
            Pause();
            std::printf("Paused at %.1f %.1f heading %.1f\n", p.x, p.z, std::atan2(d.x, d.z) * 57.2957763671875f);
        } else {
            Resume();
        }
        return;
    }
    // The overview turns; in play the same arrows strafe through the key state.
    if (bound.Is(KeyBindings::kTurnRight, key->sym)) {
        if (!_playerControl)
            _orbitYawSpeed -= 0.05f;
        return;
    }
    if (bound.Is(KeyBindings::kTurnLeft, key->sym)) {
        if (!_playerControl)
            _orbitYawSpeed += 0.05f;
        return;
    }
    switch (key->sym) {
    case SDLK_ESCAPE:
        if (!_introRunning && !_landing) {
            _quit = 1;
            if (!_running)
                SDL_ShowCursor(0);
        }
        break;
    case SDLK_SPACE:
        if (!_playerControl)
            _orbitYawSpeed = 0.0f;
        break;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        // Clamped before GL sees it: a negative density is refused and the old fog would stay.
        _fogDensity -= 0.0002f;
        if (_fogDensity < 0.0f)
            _fogDensity = 0.0f;
        break;
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
        _fogDensity += 0.0002f;
        if (_fogDensity > 1.0f)
            _fogDensity = 1.0f;
        break;
    case SDLK_LEFTBRACKET:
        _time->SetTimeScale(_time->GetTimeScale() * 0.5f);
        break;
    case SDLK_RIGHTBRACKET:
        _time->SetTimeScale(_time->GetTimeScale() * 2.0f);
        break;
    case SDLK_UP:
        if (!_playerControl)
            _orbitDistance += 8.0f;
        break;
    case SDLK_DOWN:
        if (!_playerControl)
            _orbitDistance -= 8.0f;
        break;
    case SDLK_F1:
        _showParticles = !_showParticles;
        break;
    case SDLK_F2:
        _terrain->_showDetail = !_terrain->_showDetail;
        break;
    case SDLK_F4:
        _levelComplete = 1;
        break;
    default:
        break;
    }
}

void GameLevel::DiscardMouseMotion()
{
    int x = 0, y = 0;
    InputState::RelativeMouse(&x, &y);
}
