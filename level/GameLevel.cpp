/*
 * Runs one level from construction to teardown. MainLoop empties the event queue and then calls
 * Render, which both advances the rules and draws, so one pass of the loop is one step of play.
 * Render's order is fixed: clock, view, landscape, enemies, world objects, HUD, shots, end tests,
 * swap. Its steps hand OpenGL state to one another, so moving one can change what the next draws.
 * Load must have succeeded first, because the frame uses the clocks, camera, terrain and weapon
 * without testing them.
 */
#include "level/GameLevel.h"

#include <SDL_opengl.h>
#include <cstring>

#include "core/BufferSwap.h"
#include "core/EventSource.h"
#include "core/GamePad.h"
#include "core/HeldKeys.h"
#include "core/InputState.h"
#include "core/LookAt.h"
#include "core/StageMark.h"
#include "core/SwapInterval.h"
#include "core/TickSource.h"
#include "fileio/FileParser.h"
#include "level/EnemyAI.h"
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

// The level's life and its frame; loading, input, rules and drawing have sources of their own.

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
    // Load fills in only red, green and blue; the alpha stays at this 1.
    _fogColor[3] = 1.0f;
    std::memset(_models, 0, sizeof(_models));
    std::memset(_weaponModels, 0, sizeof(_weaponModels));
    std::memset(_powerUps, 0, sizeof(_powerUps));
    std::memset(_shieldGenerators, 0, sizeof(_shieldGenerators));
    _fogDensity = 0.0f;
    _showFog = 0;
    _useDisplayLists = 0;
    _showSky = 1;
    ResetPlayState();

    _player._position = CVector3(0, 0, 0);
    _player._life = 30;
    _player._painSound = new SoundFX("data/soundfx/pain.wav");
    _keys = InputState::KeyState(nullptr);
}

// Deleting null does nothing, so a level whose loading stopped early is freed by the same code.
// Enemies and bodies go first, since they hold pointers to the models, terrain, clock and camera
// freed below.
GameLevel::~GameLevel()
{
    // The enemy and body arrays are not zeroed by the constructor; the count alone tells which
    // slots are filled.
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
    // Only the array is freed here. Its entries point to enemies and shields deleted above and to
    // the _player member.
    delete[] _targets;
    delete _player._painSound;
    // _player is a member and outlives this body, so it must not keep a dangling pointer.
    _player._painSound = nullptr;
    delete _parser;
}


void GameLevel::MainLoop()
{
    SwapInterval::RequestOnePerRefresh();
    // The menu's choices may have changed since Load applied them, so they are read again at each
    // start.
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
    // _quit is tested only between frames: an Escape taken from the queue still lets the current
    // pass render and swap once more.
    while (!_quit) {
        while (EventSource::Poll(&event))
            HandleEvent(event);
        HandlePadPresses();
        Render();
    }
    HeldKeys::NewState(_keys);
    SDL_WM_GrabInput(SDL_GRAB_OFF);
}


// Keeps a running average for the HUD. The last time is static, so it is shared by successive
// levels.
void GameLevel::CalculateFPS()
{
    static float lastTime = 0.0f;
    float now = (float)TickSource::Now();
    float interval = now - lastTime;
    // Two frames in one millisecond would divide by zero.
    if (interval > 0.0f) {
        // Each frame keeps nine tenths of the old figure and adds a tenth of the momentary rate,
        // 1000 / interval. At a steady 20 ms it adds 5 a frame and settles at 50, since 50 * 0.9 +
        // 5 = 50.
        _fps = _fps * 0.9f + 100.0f / interval;
        lastTime = now;
    }
}

// ---------------------------------------------------------------- the frame

void GameLevel::Render()
{
    StageMark::Mark(StageMark::kSetUp);
    ApplyFogState();
    // With the sky on, the terrain and sky together cover every pixel, so clearing the colour
    // would be wasted work.
    if (_showSky)
        glClear(GL_DEPTH_BUFFER_BIT);
    else
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);

    // While paused the real-time clock drives the frame, so the overview can turn although game
    // time stands still.
    GlobalTime* frameClock = _running ? _time : _realTime;
    frameClock->Update();
    _orbitYaw += _orbitYawSpeed * frameClock->_delta * 0.2f;

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (_introRunning)
        UpdateIntroFlyBy();

    // The view is built twice. This first one has the eye's offset taken out again by the
    // translation, so the sky turns with the player but never comes nearer.
    if (_playerControl) {
        UpdatePlayerControl();
        _camera->Update();
        glTranslatef(_camera->_position.x, _camera->_position.y, _camera->_position.z);
    }
    // _player is one of the targets, so its position must be current before the grid is built and
    // the enemies act.
    _player._position = _camera->_position;

    // The sky is placed here but drawn after the terrain, only where the terrain left the
    // cleared depth: the same picture without filling the sky under the landscape.
    if (_showSky) {
        glRotatef(_orbitPitch, 1, 0, 0);
        glRotatef(_orbitYaw - 120.0f, 0, 1, 0);
        _skyBox->PlaceBehind();
        // What drawing the sky here would have left for the terrain.
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
    }

    // The sky's matrix is dropped and the view for everything else is built afresh.
    glLoadIdentity();
    if (_playerControl)
        _camera->Update();
    else
        LookAt::Apply(0, 1.5f, 100, 0, 0.5f, 0, 0, 1, 0);
    // These place the overview. Resume zeroes all the orbit values, which makes the three calls
    // leave the player's own view unchanged.
    glTranslatef(0, 0, _orbitDistance);
    glRotatef(_orbitPitch, 1, 0, 0);
    glRotatef(_orbitYaw, 0, 1, 0);

    StageMark::Mark(StageMark::kTerrainAndSky);
    if (!_introRunning)
        UpdateUnderside();
    if (_useDisplayLists)
        _terrain->RenderFromList();
    else
        _terrain->Render();
    if (_showSky)
        _skyBox->RenderBehind(_showFog != 0, _useDisplayLists != 0);
    // The raster threads start on the landscape while the rest of the frame is submitted.
    glFlush();

    StageMark::Mark(StageMark::kEnemies);
    glCullFace(GL_FRONT);
    // Must follow the finished view: the bodies and shields keep a pointer to this one frustum.
    _frustum.Update();

    // Filed where everyone stands now; each enemy's weapon files its owner again as it moves.
    if (_targetGrid)
        _targetGrid->Build();
    for (int i = 0; i < _numEnemies; ++i)
        _enemies[i]->ThinkAndReact();

    StageMark::Mark(StageMark::kWorldObjects);
    UpdateScore();
    UpdatePowerUps();
    for (int i = 0; i < kNumGenerators; ++i)
        _shieldGenerators[i]->UpdateHitShade();
    _mainShield->UpdateHitShade();
    RenderWorldObjects();
    // Hit shading and drawing go on during a pause; only the generators' own update waits for
    // play.
    if (_running) {
        for (int i = 0; i < kNumGenerators; ++i)
            _shieldGenerators[i]->Update();
    }

    glColor4f(1, 1, 0.5f, 1);
    // The rays rely on the ray texture and the additive blending that RenderWorldObjects leaves
    // set.
    for (int i = 0; i < kNumGenerators; ++i)
        _shieldGenerators[i]->RenderEnergyRay();
    // RenderWorldObjects switched depth writes off for the bubbles. Left off, they would also stop
    // the next frame's glClear from clearing the depth.
    glDepthMask(GL_TRUE);
    StageMark::Mark(StageMark::kHudBars);
    // Comes before the life bar, the flash and the end tests, so that all of them see the same
    // number within a frame.
    UpdateDisplayedLife();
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
    _weapon->Step();
    _weapon->RenderFlashes();
    _weapon->Render();
    // Culling has been off since the bubbles were drawn, and RenderAim switches it off as well.
    glEnable(GL_CULL_FACE);

    StageMark::Mark(StageMark::kHudTexts);
    UpdateEndStates();
    UpdateRedFlash();
    RenderEndStateFade();
    RedScreenFlash();
    RenderHUDTexts();
    _paceIndicator.Render(*this);
    _hints.Render(*this);
    _damageMarker.Render(*this);
    CheckEndTests();
    // This sum is the phase of the pulsing aim, objective icons and life cells.
    _hudTime += _time->_delta;

    StageMark::Mark(StageMark::kSwap);
    BufferSwap::Swap();
    // Measured after the swap, so any wait for the display counts; the HUD shows the result in the
    // next frame.
    CalculateFPS();
    StageMark::Mark(StageMark::kFrameEnd);
}
