#include "level/GameLevel.h"

#include <SDL_opengl.h>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/CVector2.h"
#include "core/CVector3.h"
#include "core/BufferSwap.h"
#include "core/EventSource.h"
#include "core/GamePad.h"
#include "core/HeldKeys.h"
#include "core/InputState.h"
#include "core/Random.h"
#include "core/Screen.h"
#include "core/StageMark.h"
#include "core/TickSource.h"
#include "core/SwapInterval.h"
#include "core/WindowCommand.h"
#include "fileio/FileParser.h"
#include "fileio/KeyBindings.h"
#include "fileio/PadActions.h"
#include "level/EnemyAI.h"
#include "level/HudView.h"
#include "level/LevelFile.h"
#include "level/PowerUpItem.h"
#include "level/Shield.h"
#include "level/TargetGrid.h"
#include "level/Weapon.h"
#include "media/CFont.h"
#include "media/Music.h"
#include "media/SoundFX.h"
#include "models/Body.h"
#include "models/JIGModel.h"
#include "models/MD2Model.h"
#include "world/Camera.h"
#include "world/SkyBox.h"
#include "world/Terrain.h"

namespace {

const float kEyeHeight = 20.0f;
const float kBumpInterval = 500.0f;
const float kFadeLength = 5000.0f;
const float kShipReach2 = 3600.0f;
const int kShieldsToUnlock = 10;

float Pulse(float x)
{
    return (std::sin(x) + 1.0f) * 0.25f + 0.499f;
}


// A quad over the whole virtual screen, untextured and in front of everything. The ground
// does not switch texturing on itself, so it is switched back on afterwards (without the
// sky box the ground would otherwise come out white).
void FullScreenVeil()
{
    HudView::Begin();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(0, 600);
    glVertex2f(800, 600);
    glVertex2f(800, 0);
    glEnd();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    HudView::End();
}

}  // namespace

GameLevel::GameLevel()
    : _parser(nullptr), _options(nullptr), _bindings(nullptr), _mouseSensitivity(1.0f), _screen(nullptr), _camera(nullptr), _terrain(nullptr),
      _skyBox(nullptr), _music(nullptr), _font(nullptr), _time(nullptr), _realTime(nullptr), _fps(0),
      _numModels(0), _numWeaponModels(0), _numEnemies(0), _weapon(nullptr), _mainShield(nullptr),
      _shieldModel(nullptr), _generatorModel(nullptr), _shipModel(nullptr), _shieldsDestroyedAtStart(0),
      _painSound(nullptr), _shieldDownSound(nullptr), _targets(nullptr), _numTargets(0), _targetGrid(nullptr)
{
    // Loading may stop early; the destructor must only see what was built.
    _levelFile[0] = '\0';
    _quitGame = 0;
    std::memset(_fogColor, 0, sizeof(_fogColor));
    _fogColor[3] = 1.0f;
    std::memset(_models, 0, sizeof(_models));
    std::memset(_weaponModels, 0, sizeof(_weaponModels));
    std::memset(_powerUps, 0, sizeof(_powerUps));
    std::memset(_shieldGenerators, 0, sizeof(_shieldGenerators));
    _fogDensity = 0.0f;
    _showFog = 0;
    _useDisplayLists = 0;
    _terrainListStale = 1;
    _skyListStale = 1;
    _showSky = 1;
    ResetPlayState();

    _player._position = CVector3(0, 0, 0);
    _player._life = 30;
    _player._painSound = new SoundFX("data/soundfx/pain.wav");
    _keys = InputState::_getKeyState(nullptr);
}

GameLevel::~GameLevel()
{
    for (int i = 0; i < _numEnemies; ++i) {
        delete _enemies[i];
        delete _bodies[i];
    }
    for (int i = 0; i < _numModels; ++i)
        delete _models[i];
    for (int i = 0; i < _numWeaponModels; ++i)
        delete _weaponModels[i];
    delete _terrain;
    delete _skyBox;
    delete _shieldModel;
    delete _generatorModel;
    delete _shipModel;
    delete _painSound;
    delete _shieldDownSound;
    for (int i = 0; i < kNumGenerators; ++i)
        delete _shieldGenerators[i];
    delete _mainShield;
    delete _font;
    delete _weapon;
    delete _camera;
    delete _time;
    delete _realTime;
    for (int i = 0; i < kNumPowerUps; ++i)
        delete _powerUps[i];
    delete _music;
    delete _targetGrid;
    delete[] _targets;
    delete _player._painSound;
    _player._painSound = nullptr;
    delete _parser;
}

// ---------------------------------------------------------------- loading

bool GameLevel::Load(const char* levelFile, Screen* screen, GameOptions* options)
{
    _screen = screen;
    _options = options;
    _font = new CFont("data/font/TextureFont", -11);
    _font->_scaleX = 0.6f;
    _font->_scaleY = 0.6f;
    std::snprintf(_levelFile, sizeof(_levelFile), "%s", levelFile);

    _parser = new FileParser;
    if (!_parser->Load(_levelFile)) {
        delete _parser;
        _parser = nullptr;
        return false;
    }

    LevelFile file;
    file.Read(*_parser);
    delete _parser;
    _parser = nullptr;
    file.CheckFiles();
    if (file.RefusedBeforeBuilding()) {
        ReportRefusals(file);
        return false;
    }

    _useDisplayLists = file._displayList;
    _terrain = new Terrain(file._heightMap, file._texture, file._detailTexture, (float)file._size,
                           (float)file._height, file._detailLevel);
    _terrain->SetCenterPos(0.0f, 0.0f, -180.0f);
    _terrain->_showDetail = file._showDetail;
    _terrain->_drawUnderside = true;
    _terrainListStale = 1;

    _skyBox = new SkyBox(file._skyBox, 2000.0f);
    _skyListStale = 1;

    _showFog = file._showFog;
    _fogDensity = file._fogDensity;
    for (int i = 0; i < 3; ++i)
        _fogColor[i] = file._fogColor[i];

    _music = nullptr;
    if (file._loadMusic) {
        _music = new Music(file._music);
        if (file._playMusic)
            _music->Play();
    }

    if (!BuildModels("models", file._models, _models, kMaxModels, _numModels, false)
        || !BuildModels("weapons", file._weapons, _weaponModels, kMaxWeaponModels, _numWeaponModels, true))
        return false;

    _time = new GlobalTime;
    _realTime = new GlobalTime;
    _camera = new Camera(_time);
    _camera->SetScreen(_screen);

    if (!BuildEnemies(file))
        return false;

    int extra = file._extraEnemies;
    // Cut before multiplying: a huge count would overflow and come out as none.
    if (extra > kMaxEnemies)
        extra = kMaxEnemies;
    extra = extra * (_options->difficulty + 1);
    if (extra + _numEnemies > kMaxEnemies - 1)
        extra = kMaxEnemies - _numEnemies;
    if (extra < 0 || _numModels == 0 || _numWeaponModels == 0)
        extra = 0;
    for (int i = 0; i < extra; ++i) {
        AddEnemy(_models[0], _weaponModels[0]);
        _enemies[_numEnemies - 1]->SetXYPos(CVector2(0, 0).MutatedBy(CVector2(2000, 2000)));
    }

    _numTargets = _numEnemies + 12;
    _targets = new CollisionChecker*[_numTargets];
    for (int i = 0; i < _numEnemies; ++i)
        _targets[i] = _enemies[i];
    _targets[_numEnemies] = &_player;
    for (int i = _numEnemies + 1; i < _numTargets; ++i)
        _targets[i] = nullptr;

    for (int i = 0; i < _numEnemies; ++i) {
        _enemies[i]->_targets = _targets;
        _enemies[i]->_numTargets = _numTargets;
        _enemies[i]->_weapon->_targets = _targets;
        _enemies[i]->_weapon->_numTargets = _numTargets;
        _enemies[i]->_weapon->_owner = _enemies[i];
    }

    _particles.SetFrustumObject(&_frustum);
    _particles.Init(200, CVector3(0, 0, 0), CVector3(0, 0.05f, 0), CVector3(0.05f, 0.02f, 0.05f),
                    CVector3(0, -0.0005f, 0), _time, _camera);

    _weapon = new Weapon;
    _weapon->Init(_time, 100.0f, 500, 100, _camera, _terrain);
    _weapon->_owner = &_player;
    _weapon->_targets = _targets;
    _weapon->_numTargets = _numTargets;

    static const char* const kPowerUpImages[5] = {
        "data/powerups/powerupf.jpg", "data/powerups/powerups.jpg", "data/powerups/powerupmas.jpg",
        "data/powerups/powerupmenos.jpg", "data/powerups/powerupe.jpg"};
    for (int k = 0; k < 5; ++k)
        _powerUpTextures[k].Load(kPowerUpImages[k], GL_LINEAR, GL_LINEAR, 0);
    for (int i = 0; i < kNumPowerUps; ++i) {
        int kind = i < 2 ? 5 : randomBetween2(1, 5);
        _powerUps[i] = new PowerUpItem(&_powerUpTextures[kind - 1], _time, _terrain,
                                       CVector3(0, 0, 0).MutatedBy(CVector3(1000, 0, 1000)), kind, 10.0f);
    }

    _shieldModel = new JIGModel("data/jig/shield", 1.0f);
    _generatorModel = new JIGModel("data/jig/shieldgenerator", 1.0f);
    _shipModel = new JIGModel("data/jig/nave", 1.0f);
    _rayTexture.Load("data/other/ray.png", GL_LINEAR, GL_LINEAR, 0);
    _aimTexture.Load("data/other/aim.jpg", GL_LINEAR, GL_LINEAR, 0);
    _painSound = new SoundFX("data/soundfx/pain.wav");
    _shieldDownSound = new SoundFX("data/soundfx/shielddown.wav");
    BuildShields();

    _targetGrid = new TargetGrid(_targets, _numTargets);
    for (int i = 0; i < _numEnemies; ++i)
        _enemies[i]->_weapon->_grid = _targetGrid;
    _weapon->_grid = _targetGrid;
    return true;
}

bool GameLevel::BuildModels(const char* group, const std::vector<LevelFile::Model>& entries, MD2Model** models,
                            int capacity, int& count, bool emptyIsNone)
{
    count = 0;
    for (const LevelFile::Model& entry : entries) {
        if (count == capacity) {
            std::fprintf(stderr, "Error en el archivo de nivel %s:\n  more than %i entries in \"%s\"\n", _levelFile,
                         capacity, group);
            return false;
        }
        // A weapon without a model file is drawn without a weapon.
        models[count++] = entry._data[0] || !emptyIsNone ? new MD2Model(entry._data, entry._texture) : nullptr;
    }
    return true;
}

void GameLevel::ReportRefusals(const LevelFile& file)
{
    // A file of nothing but broken lines is told in its first few.
    const int kMaxTold = 12;
    int told = 0, left = 0;
    std::fprintf(stderr, "Error en el archivo de nivel %s:\n", _levelFile);
    for (const LevelFile::Refusal& refusal : file._refusals) {
        if (refusal._toldWhenBuilt)
            continue;
        if (told == kMaxTold) {
            ++left;
            continue;
        }
        ++told;
        if (refusal._line > 0)
            std::fprintf(stderr, "  line %i: %s\n", refusal._line, refusal._text.c_str());
        else
            std::fprintf(stderr, "  %s\n", refusal._text.c_str());
    }
    if (left > 0)
        std::fprintf(stderr, "  and %i more\n", left);
}

void GameLevel::ReportBadReference(int enemyNumber, int model, int weapon)
{
    std::fprintf(stderr, "Error en el archivo de nivel %s:\n", _levelFile);
    if (model >= 1 && model <= _numModels)
        std::fprintf(stderr, "  Definicion de enemy%02i: weapon%02i no existe\n", enemyNumber, weapon);
    else
        std::fprintf(stderr, "  Definicion de enemy%02i: model%02i no existe\n", enemyNumber, model);
}

bool GameLevel::BuildEnemies(const LevelFile& file)
{
    _numEnemies = 0;
    for (const LevelFile::Enemy& enemy : file._enemies) {
        if (enemy._model < 1 || enemy._model > _numModels || enemy._weapon < 1 || enemy._weapon > _numWeaponModels) {
            ReportBadReference(_numEnemies + 1, enemy._model, enemy._weapon);
            return false;
        }
        if (_numEnemies == kMaxEnemies) {
            std::fprintf(stderr, "Error en el archivo de nivel %s:\n  more than %i enemies\n", _levelFile,
                         kMaxEnemies);
            return false;
        }
        AddEnemy(_models[enemy._model - 1], _weaponModels[enemy._weapon - 1]);
        _enemies[_numEnemies - 1]->SetXYPos(CVector2(enemy._x, enemy._z));
    }
    return true;
}

void GameLevel::AddEnemy(MD2Model* model, MD2Model* weaponModel)
{
    Body* body = new Body(model, weaponModel, _time, _terrain);
    body->_useFrustum = 1;
    _bodies[_numEnemies] = body;
    _enemies[_numEnemies] = new EnemyAI(body, _camera, 10, 10000.0f, 10000.0f, 15000.0f);
    body->_frustum = &_frustum;
    _numEnemies++;
}

void GameLevel::BuildShields()
{
    for (int i = 0; i < kNumGenerators; ++i) {
        CVector3 p;
        for (;;) {
            do {
                p = CVector3(0, 0, 0).MutatedBy(CVector3(1000, 0, 1000));
            } while (p.x * p.x + p.y * p.y + p.z * p.z < 15000.0f);
            float dx = p.x - 250.0f, dz = p.z - 250.0f;
            if (dx * dx + p.y * p.y + dz * dz >= 10000.0f)
                break;
        }
        Shield* shield = new Shield(_shieldModel, _generatorModel, p, _painSound, _shieldDownSound, _camera,
                                    20.0f, 40.0f);
        shield->_position.y = _terrain->GetHeightAt(p.x, p.z) - 45.0f;
        shield->_frustum = &_frustum;
        _shieldGenerators[i] = shield;
        _targets[_numEnemies + 1 + i] = shield;
    }
    _mainShield = new Shield(_shieldModel, nullptr, CVector3(0, 0, 0), _painSound, _shieldDownSound, _camera,
                             40.0f, 80.0f);
    _mainShield->_position.y = _terrain->GetHeightAt(0, 0) - 80.0f;
    _mainShield->_frustum = &_frustum;
    _targets[_numEnemies + 11] = _mainShield;
}

// ---------------------------------------------------------------- loop and input

void GameLevel::ResetPlayState()
{
    _orbitYaw = 120.0f;
    _orbitPitch = -150.0f;
    _orbitYawSpeed = 0.0f;
    _orbitDistance = -3000.0f;
    _introRunning = 1;
    _introTimeLeft = 15000.0f;
    _playerControl = 0;
    _landing = 1;
    _running = 1;
    _flying = 0;
    _quit = 0;
    _quitGame = 0;
    _completed = 0;
    _gameOver = 0;
    _levelComplete = 0;
    _objectiveHint = 0;
    _showParticles = 0;
    _useDisplayLists = 0;
    _fps = 0.0f;
    _objectivesTotal = 6;
    _objectivesCollected = 0;
    _displayedLife = 30;
    _maxLife = 30;
    _flashLife = 30;
    _flashTime = 1000.0f;
    _bumpTimer = 1000.0f;
    _hudTime = 0.0f;
    _endFadeTime = 0.0f;
    _shieldsDestroyedAtStart = Shield::_numDestroyed;
}

void GameLevel::UpdateOptionsFromMenu()
{
    if (_options->fog == 0) {
        _showFog = 1;
        glEnable(GL_FOG);
    } else {
        _showFog = 0;
        glDisable(GL_FOG);
    }
    _camera->_invertMouse = _options->invertAxis == 0 ? 1 : -1;
    _camera->_mouseSensitivity = _mouseSensitivity;
    if (_music)
        _music->SetVolume(Music::VolumeForChoice(_options->music));
    _showSky = _options->sky ^ 1;
    _terrain->_showDetail = _options->terrainDetail != 1;
    _terrainListStale = 1;
}

void GameLevel::ApplyFogState()
{
    glFogf(GL_FOG_DENSITY, _fogDensity);
    glFogfv(GL_FOG_COLOR, _fogColor);
    if (_showFog)
        glEnable(GL_FOG);
    else
        glDisable(GL_FOG);
}

void GameLevel::MainLoop()
{
    SwapInterval::RequestOnePerRefresh();
    UpdateOptionsFromMenu();
    SDL_EnableKeyRepeat(100, 30);
    // Before the first event is taken: a press taken from here on was made for the level.
    HeldKeys::NewState(_keys);
    SDL_Event event;
    EventSource::Poll(&event);
    SDL_WM_SetCaption("Brelix", "Brelix 0.1");
    ResetPlayState();
    SDL_WM_GrabInput(SDL_GRAB_ON);
    glEnable(GL_DEPTH_TEST);
    ApplyFogState();
    _time->Reset();

    GamePad::Update(false);
    BufferSwap::LevelFrameBegins();
    while (!_quit) {
        while (EventSource::Poll(&event))
            HandleEvent(event);
        HandlePadPresses();
        Render();
    }
    HeldKeys::NewState(_keys);
    SDL_WM_GrabInput(SDL_GRAB_OFF);
}

// Start and Back go where their keys go: the bound pause key, Escape.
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
        Resize(event.resize.w, event.resize.h);
        break;
    default:
        break;
    }
}

void GameLevel::Resize(int width, int height)
{
    _screen->Resize(width, height, false, 32);
    glFogf(GL_FOG_START, 1.0f);
    glFogf(GL_FOG_END, 10.0f);
    glFogi(GL_FOG_MODE, GL_EXP2);
    ApplyFogState();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    Texture::ReloadAll();
    CFont::ReloadAll();
    _shieldModel->RebuildKeptFrame();
    _generatorModel->RebuildKeptFrame();
    _shipModel->RebuildKeptFrame();
    _terrainListStale = 1;
    _skyListStale = 1;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GameLevel::ApplyDisplayState()
{
    ApplyFogState();
    _terrainListStale = 1;
    _skyListStale = 1;
    if (_running) {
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
        if (_showFog)
            glEnable(GL_FOG);
        else
            glDisable(GL_FOG);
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
        glFogf(GL_FOG_DENSITY, _fogDensity);
        break;
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
        _fogDensity += 0.0002f;
        if (_fogDensity > 1.0f)
            _fogDensity = 1.0f;
        glFogf(GL_FOG_DENSITY, _fogDensity);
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
        _terrainListStale = 1;
        break;
    case SDLK_F4:
        _levelComplete = 1;
        break;
    default:
        break;
    }
}

void GameLevel::UpdateIntroFlyBy()
{
    float d = _time->_delta;
    if (_introTimeLeft >= 0.0f && !HeldKeys::Held(_keys, SDLK_ESCAPE)) {
        _introTimeLeft -= d;
        _orbitPitch += d * 0.04f;
        if (_introTimeLeft > 4000.0f) {
            _orbitYaw += d * 0.12f;
            _orbitDistance += d * 0.35f;
        } else {
            _orbitYaw += d * 0.12f * (_introTimeLeft / 4000.0f);
            _orbitDistance -= d * 0.55f;
        }
        return;
    }
    _playerControl = 1;
    _introRunning = 0;
    _orbitDistance = _orbitYaw = _orbitPitch = 0.0f;
    _terrain->_drawUnderside = false;
    _terrainListStale = 1;
    SDL_WarpMouse((Uint16)(_screen->_width / 2), (Uint16)(_screen->_height / 2));
    SDL_WarpMouse((Uint16)(_screen->_width / 2), (Uint16)(_screen->_height / 2));
    _camera->SetPosition(250.0f, 3000.0f, 250.0f);
    // The descent looks ahead, towards the ship, whatever the mouse did before.
    DiscardMouseMotion();
    _camera->LevelView();
    HeldKeys::NewState(_keys);
    std::printf("Fly-by over\n");
}

void GameLevel::DiscardMouseMotion()
{
    int x = 0, y = 0;
    InputState::_getRelativeMouseState(&x, &y);
}

void GameLevel::CalculateFPS()
{
    static float lastTime = 0.0f;
    float now = (float)TickSource::Now();
    float interval = now - lastTime;
    // Two frames in one millisecond would divide by zero.
    if (interval > 0.0f) {
        _fps = _fps * 0.9f + 100.0f / interval;
        lastTime = now;
    }
}

// ---------------------------------------------------------------- the frame

void GameLevel::Render()
{
    StageMark::Mark(StageMark::kSky);
    if (_showSky)
        glClear(GL_DEPTH_BUFFER_BIT);
    else
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);

    GlobalTime* frameClock = _running ? _time : _realTime;
    frameClock->Update();
    _orbitYaw += _orbitYawSpeed * frameClock->_delta * 0.2f;

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (_introRunning)
        UpdateIntroFlyBy();

    if (_playerControl) {
        UpdatePlayerControl();
        _camera->Update();
        glTranslatef(_camera->_position.x, _camera->_position.y, _camera->_position.z);
    }
    _player._position = _camera->_position;

    // The sky is placed here but drawn after the terrain, only where the terrain left the
    // cleared depth: the same picture without filling the sky under the landscape.
    SkyPlacement sky;
    if (_showSky) {
        glRotatef(_orbitPitch, 1, 0, 0);
        glRotatef(_orbitYaw - 120.0f, 0, 1, 0);
        glGetFloatv(GL_MODELVIEW_MATRIX, sky._matrix);
        glGetFloatv(GL_CURRENT_COLOR, sky._color);
        glGetIntegerv(GL_CULL_FACE_MODE, &sky._cullFace);
        // What drawing the sky here would have left for the terrain.
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
    }

    glLoadIdentity();
    if (_playerControl)
        _camera->Update();
    else
        gluLookAt(0, 1.5, 100, 0, 0.5, 0, 0, 1, 0);
    glTranslatef(0, 0, _orbitDistance);
    glRotatef(_orbitPitch, 1, 0, 0);
    glRotatef(_orbitYaw, 0, 1, 0);

    StageMark::Mark(StageMark::kTerrain);
    if (!_introRunning)
        UpdateUnderside();
    if (_useDisplayLists) {
        if (_terrainListStale)
            _terrain->MakeList();
        _terrainListStale = 0;
        _terrain->RenderList();
    } else {
        _terrain->Render();
    }
    if (_showSky)
        RenderSkyBehind(sky);
    // The raster threads start on the landscape while the rest of the frame is submitted.
    glFlush();

    StageMark::Mark(StageMark::kEnemies);
    glCullFace(GL_FRONT);
    _frustum.Update();

    // Filed where everyone stands now; each enemy's weapon files its owner again as it moves.
    if (_targetGrid)
        _targetGrid->Build();
    for (int i = 0; i < _numEnemies; ++i)
        _enemies[i]->ThinkAndReact();

    StageMark::Mark(StageMark::kWorldObjects);
    UpdateScore();
    UpdatePowerUps();
    RenderWorldObjects();
    if (_running) {
        for (int i = 0; i < kNumGenerators; ++i)
            _shieldGenerators[i]->Update();
    }

    glColor4f(1, 1, 0.5f, 1);
    for (int i = 0; i < kNumGenerators; ++i)
        _shieldGenerators[i]->RenderEnergyRay();
    glDepthMask(GL_TRUE);
    StageMark::Mark(StageMark::kHUD);
    if (_playerControl)
        RenderAim();
    RenderObjectives();
    RenderLife();
    glColor4f(1, 1, 1, 1);
    glEnable(GL_DEPTH_TEST);

    StageMark::Mark(StageMark::kParticles);
    if (_showParticles) {
        _particles.Update();
        _particles.Render();
        glColor4f(1, 1, 1, 1);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glEnable(GL_BLEND);
    }

    StageMark::Mark(StageMark::kProjectiles);
    _weapon->Update();
    _weapon->Render();
    glEnable(GL_CULL_FACE);

    StageMark::Mark(StageMark::kHUD);
    UpdateEndStates();
    RenderEndStateFade();
    RedScreenFlash();
    RenderHUDTexts();
    _paceIndicator.Render(*this);
    _hints.Render(*this);
    _damageMarker.Render(*this);
    CheckEndTests();
    _hudTime += _time->_delta;

    StageMark::Mark(StageMark::kSwap);
    BufferSwap::Swap();
    CalculateFPS();
    StageMark::Mark(StageMark::kFrameEnd);
}

void GameLevel::RenderSkyBehind(const SkyPlacement& sky)
{
    // The sky leaves the state as the terrain left it.
    float color[4], coords[4];
    GLint cullFace = GL_BACK, texture = 0;
    GLboolean depthMask = GL_TRUE;
    glGetFloatv(GL_CURRENT_COLOR, color);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coords);
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);

    glPushMatrix();
    glLoadMatrixf(sky._matrix);
    glColor4fv(sky._color);
    glCullFace((GLenum)sky._cullFace);
    if (_showFog)
        glDisable(GL_FOG);
    // At the far end of the depth range the sky passes only where the depth is still cleared.
    glDepthRange(1.0, 1.0);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    if (_useDisplayLists) {
        if (_skyListStale)
            _skyBox->MakeList();
        _skyListStale = 0;
        _skyBox->RenderList();
    } else {
        _skyBox->Render();
    }
    glDepthMask(depthMask);
    glDepthFunc(GL_LESS);
    glDepthRange(0.0, 1.0);
    if (_showFog)
        glEnable(GL_FOG);
    glPopMatrix();

    glBindTexture(GL_TEXTURE_2D, (GLuint)texture);
    glTexCoord4fv(coords);
    glCullFace((GLenum)cullFace);
    glColor4fv(color);
}

// ---------------------------------------------------------------- rules

// The pad's stick where no key already moves the same way, so that both never add up.
void GameLevel::UpdatePadControl(const KeyBindings& bound)
{
    if (!_landing) {
        float across = 0.0f, down = 0.0f;
        PadActions::Look(&across, &down);
        _camera->SetViewByStick(across, down, _time->_delta);
    }
    float left = PadActions::Held(KeyBindings::kStrafeLeft);
    float right = PadActions::Held(KeyBindings::kStrafeRight);
    float forward = PadActions::Held(KeyBindings::kForward);
    float back = PadActions::Held(KeyBindings::kBack);
    if (left > 0.0f && !bound.Held(KeyBindings::kStrafeLeft, _keys))
        _camera->Strafe(-0.2f * left);
    if (right > 0.0f && !bound.Held(KeyBindings::kStrafeRight, _keys))
        _camera->Strafe(0.2f * right);
    if (forward > 0.0f && !bound.Held(KeyBindings::kForward, _keys))
        _camera->Move(0.2f * forward);
    if (back > 0.0f && !bound.Held(KeyBindings::kBack, _keys))
        _camera->Move(-0.1f * back);
}

void GameLevel::UpdatePlayerControl()
{
    const KeyBindings& bound = _bindings ? *_bindings : KeyBindings::Defaults();
    float d = _time->_delta;
    CVector3 old = _camera->_position;
    // The descent leads the view; motion made before the player has landed (the warp's
    // included, which arrives a frame or more later) is dropped.
    if (_landing)
        DiscardMouseMotion();
    else
        _camera->SetViewByMouse();

    if (!_gameOver && !_levelComplete) {
        if (bound.Held(KeyBindings::kStrafeLeft, _keys))
            _camera->Strafe(-0.2f);
        if (bound.Held(KeyBindings::kStrafeRight, _keys))
            _camera->Strafe(0.2f);
        if (bound.Held(KeyBindings::kForward, _keys))
            _camera->Move(0.2f);
        if (bound.Held(KeyBindings::kBack, _keys))
            _camera->Move(-0.1f);
        UpdatePadControl(bound);
    }
    _flying = bound.Held(KeyBindings::kFly, _keys) || PadActions::Held(KeyBindings::kFly) > 0.0f;

    CVector3 p = _camera->_position;
    if (!_flying) {
        bool bumped = false;
        CVector3 bumpedAt = p;  // the centre of the first thing run into, for the HUD
        for (int i = 0; i < _numTargets; ++i) {
            CollisionChecker* t = _targets[i];
            if (t == &_player || !t->Collide(p, old))
                continue;
            if (_bumpTimer > kBumpInterval)
                t->Damage(1);
            float reach;
            if (!bumped && !t->Reach(bumpedAt, reach))
                bumpedAt = p;
            bumped = true;
        }
        if (bumped) {
            if (_bumpTimer > kBumpInterval) {
                _player.DamageFrom(1, bumpedAt);
                _bumpTimer = 0.0f;
            }
            _camera->SetPosition(old);
            p = old;
        }
        _bumpTimer += d;

        float h = _terrain->GetHeightAt(p.x, p.z) + kEyeHeight;
        float y;
        if (_landing) {
            y = (p.y * 19.0f + h) / 20.0f;
            if (p.y - y > -1.0f && p.y - y < 1.0f) {
                _landing = 0;
                HeldKeys::NewState(_keys);
                std::printf("Landed\n");
                float pitch = _camera->ViewPitchDegrees();
                std::printf("View pitch %.1f\n", std::fabs(pitch) < 0.05f ? 0.0f : pitch);
            }
        } else if (d < 80.0f) {
            float k = d * 0.01f;
            y = p.y * (1.0f - k) + h * k;
        } else {
            y = h;
        }
        CVector3 v = _camera->_view;
        v.y += y - p.y;
        p.y = y;
        _camera->SetPosition(p);
        _camera->SetView(v);
    } else {
        float h = _terrain->GetHeightAt(p.x, p.z) + kEyeHeight;
        if (p.y < h) {
            CVector3 v = _camera->_view;
            v.y += h - p.y;
            p.y = h;
            _camera->SetPosition(p);
            _camera->SetView(v);
        }
    }

    if (!_gameOver && !_levelComplete) {
        bool fire = bound.Held(KeyBindings::kFire, _keys) || InputState::_getMouseState(nullptr, nullptr) != 0 ||
                    PadActions::Held(KeyBindings::kFire) > 0.0f;
        if (fire) {
            CVector3 e = _camera->_position;
            CVector3 v = _camera->_view;
            CVector3 n = v - e;
            float length = n.Length();
            if (length > 0.0f) {
                n = n * (1.0f / length);
                CVector3 muzzle = e + CVector3(0, -2.0f, 0) + n * 11.0f;
                _weapon->Fire(muzzle, v);
            }
        }
    }

    if (Shield::_numDestroyed - _shieldsDestroyedAtStart < kShieldsToUnlock) {
        _mainShield->_energy = 100.0f;
        _mainShield->_maxEnergy = 100.0f;
    }
}

void GameLevel::UpdateUnderside()
{
    CVector3 p = _camera->_position;
    float s = _terrain->GetSize();
    bool outside = 2 * p.x < -s || 2 * p.x > s || 2 * p.z < -s || 2 * p.z > s;
    if (outside != (_terrain->_drawUnderside != 0)) {
        _terrain->_drawUnderside = outside;
        _terrainListStale = 1;
    }
}

void GameLevel::UpdateScore()
{
    _options->currentScore = EnemyAI::_numKills * 150 + Shield::_numDestroyed * 1000;
    if (_options->currentScore > _options->topScore)
        _options->topScore = _options->currentScore;
}

void GameLevel::UpdatePowerUps()
{
    for (int i = 0; i < kNumPowerUps; ++i) {
        if (!_powerUps[i]->Collide(_camera->_position))
            continue;
        float scale = _time->GetTimeScale();
        switch (_powerUps[i]->_kind) {
        case 1:
            if (scale < 7.0f)
                _time->SetTimeScale(scale * 1.5f);
            break;
        case 2:
            if (scale > 0.1f)
                _time->SetTimeScale(scale * 0.5f);
            break;
        case 3:
            if (_weapon->_interval > 0.05f)
                _weapon->_interval *= 0.8f;
            break;
        case 4:
            if (_weapon->_interval < 300.0f)
                _weapon->_interval *= 2.0f;
            break;
        case 5:
            if (_objectivesCollected < _objectivesTotal)
                _objectivesCollected++;
            break;
        default:
            break;
        }
    }
}

void GameLevel::UpdateEndStates()
{
    float d = _time->_delta;
    if (_gameOver) {
        _endFadeTime += d;
        if (_endFadeTime > kFadeLength)
            _quit = 1;
        _displayedLife = 0;
    } else if (_levelComplete) {
        _endFadeTime += d;
        if (_endFadeTime > kFadeLength) {
            _quit = 1;
            _completed = 1;
        }
        _displayedLife = 1;
    }
}

void GameLevel::CheckEndTests()
{
    if (_displayedLife <= 0 && !_gameOver) {
        _gameOver = 1;
        _time->SetTimeScale(_time->GetTimeScale() * 0.5f);
        _endFadeTime = 0.0f;
    }
    CVector3 p = _player._position;
    if (p.x * p.x + p.y * p.y + p.z * p.z < kShipReach2) {
        if (_objectivesCollected == _objectivesTotal)
            _levelComplete = 1;
        else
            _objectiveHint = 1;
    }
}

// ---------------------------------------------------------------- drawing

void GameLevel::RenderWorldObjects()
{
    for (int i = 0; i < kNumPowerUps; ++i)
        _powerUps[i]->Render();

    glCullFace(GL_BACK);
    glColor4f(1, 1, 1, 1);
    for (int i = 0; i < kNumGenerators; ++i)
        _shieldGenerators[i]->RenderGenerator();

    // The ship and the bubbles are environment-mapped.
    glColor4f(1, 1, 1, 1);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);

    glPushMatrix();
    glScalef(0.6f, 0.6f, 0.6f);
    _shipModel->DrawFrame(0);
    glPopMatrix();

    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 0.2f);
    for (int i = 0; i < kNumGenerators; ++i)
        _shieldGenerators[i]->RenderShield();
    _mainShield->RenderShield();

    glColor4f(1, 1, 1, 1);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, _rayTexture._texID);
}

void GameLevel::RenderEndStateFade()
{
    const char* text;
    float t = _endFadeTime;
    float fade = 1.0f - t / 5000.0f, alpha = t / 10000.0f + 0.499f;
    float r = 0, b = 0;
    if (_gameOver) {
        r = fade;
        text = "Game Over";
    } else if (_levelComplete) {
        b = fade;
        text = "Level Complete";
    } else {
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(r, 0, b, alpha);
    FullScreenVeil();
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    _font->_scaleX = _font->_scaleY = 1.5f;
    _font->PrintJustifiedText(1, 1, 400, 300, "%s", text);
    _font->_scaleX = _font->_scaleY = 0.6f;
}

void GameLevel::RenderHUDTexts()
{
    glColor4f(1, 1, 1, 1);
    if (_options->fpsDisplay == 0)
        _font->PrintText(0, 580, "FPS: %0.2f (%ix%i)", _fps, _screen->_width, _screen->_height);
    _font->PrintText(0, 2, "(%i/%i)", _objectivesCollected, _objectivesTotal);
    _font->PrintJustifiedText(2, 0, 795, 2, "%i/%i", _displayedLife, _maxLife);
    _font->PrintJustifiedText(2, 0, 795, 580, "Score %i - Top Score %i", _options->currentScore,
                              _options->topScore);
    if (!_running) {
        _font->_scaleX = _font->_scaleY = 1.2f;
        _font->PrintJustifiedText(1, 1, 400, 500, "%s", "- paused -");
        _font->_scaleX = _font->_scaleY = 0.6f;
    }
}

// A HUD quad from (x0, y0) down to (x1, y1), s running from s0 at x0 to s1 at x1.
static void HudQuad(float x0, float y0, float x1, float y1, float s0, float s1)
{
    glBegin(GL_QUADS);
    glTexCoord2f(s0, 0); glVertex2f(x0, y0);
    glTexCoord2f(s0, 1); glVertex2f(x0, y1);
    glTexCoord2f(s1, 1); glVertex2f(x1, y1);
    glTexCoord2f(s1, 0); glVertex2f(x1, y0);
    glEnd();
}

// Objective icons are mirrored left to right.
static void ObjectiveQuad(int i)
{
    HudQuad(60.0f + 25.0f * i, 5, 80.0f + 25.0f * i, 25, 1, 0);
}

void GameLevel::RenderObjectives()
{
    HudView::Begin();
    glColor4f(1, 1, 1, 0.5f);
    glBindTexture(GL_TEXTURE_2D, _powerUpTextures[4]._texID);
    for (int i = 0; i < _objectivesCollected; ++i)
        ObjectiveQuad(i);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (_objectiveHint)
        glColor4f(1, 1, 1, Pulse(_hudTime * 0.02f));
    else
        glColor4f(1, 1, 1, 0.2f);
    for (int i = _objectivesCollected; i < _objectivesTotal; ++i)
        ObjectiveQuad(i);
    HudView::End();
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    glColor4f(1, 1, 1, 1);
}

static void LifeCell(int i)
{
    HudQuad(747.0f - 6.0f * i, 7, 753.0f - 6.0f * i, 13, 0, 1);
}

void GameLevel::RenderLife()
{
    HudView::Begin();
    _displayedLife = _player._life;
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    HudQuad(749, 5, 751.0f - 6.0f * _maxLife, 15, 0, 1);  // the bar's frame

    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(1, 1, 1, 0.8f);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0); glVertex2f(0, 591);
    glTexCoord2f(1, 0); glVertex2f(0, 595);
    glTexCoord2f(1, 1); glVertex2f(800, 595);
    glTexCoord2f(0, 1); glVertex2f(800, 591);
    glEnd();

    glColor4f(0, 1, 0, 1);
    glBindTexture(GL_TEXTURE_2D, _powerUpTextures[2]._texID);
    for (int i = 0; i < _displayedLife && i < _maxLife; ++i)
        LifeCell(i);

    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // The blink speeds up as life falls; at no life left it blinks at its fastest finite rate.
    float fraction = _maxLife > 0 ? (float)_displayedLife / (float)_maxLife : 0.0f;
    float alpha = fraction > 0.0f ? Pulse(_hudTime * 0.01f / fraction) : 0.999f;
    glColor4f(1, 0, 0, alpha);
    for (int i = _displayedLife < 0 ? 0 : _displayedLife; i < _maxLife; ++i)
        LifeCell(i);

    HudView::End();
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_DEPTH_TEST);
}

void GameLevel::RenderAim()
{
    if (_gameOver)
        return;
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(0.2f, 0.2f, 0.2f, Pulse(_hudTime * 0.005f));
    HudView::Begin();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, _aimTexture._texID);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1); glVertex2f(384, 284);
    glTexCoord2f(0, 0); glVertex2f(384, 316);
    glTexCoord2f(1, 0); glVertex2f(416, 316);
    glTexCoord2f(1, 1); glVertex2f(416, 284);
    glEnd();
    glEnable(GL_DEPTH_TEST);
    HudView::End();
    glColor4f(1, 1, 1, 1);
}

void GameLevel::RedScreenFlash()
{
    if (_gameOver)
        return;
    if (_displayedLife < _flashLife) {
        _flashLife = _displayedLife;
        _flashTime = 0.0f;
    }
    if (_flashTime > 300.0f)
        return;
    _flashTime += _time->_delta;
    float f = _flashTime / 300.0f;
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(1, f, f, 1.0f - f);
    FullScreenVeil();
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
}
