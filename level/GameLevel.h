#pragma once
#include <SDL.h>
#include <vector>

#include "core/GlobalTime.h"
#include "level/DamageMarker.h"
#include "level/GameOptions.h"
#include "level/LevelFile.h"
#include "level/PaceIndicator.h"
#include "level/Player.h"
#include "level/PlayHints.h"
#include "media/Texture.h"
#include "world/Frustum.h"
#include "world/ParticleFX.h"

class Screen;
class FileParser;
class Camera;
class KeyBindings;
class Terrain;
class SkyBox;
class Music;
class CFont;
class MD2Model;
class Body;
class EnemyAI;
class Weapon;
class PowerUpItem;
class Shield;
class JIGModel;
class SoundFX;
class CollisionChecker;
class TargetGrid;

// One playable level: built from its level file, run by MainLoop until it ends.
class GameLevel {
public:
    typedef ::GameOptions GameOptions;

    static const int kMaxModels = LevelFile::kMaxModels;
    static const int kMaxWeaponModels = LevelFile::kMaxWeaponModels;
    static const int kMaxEnemies = LevelFile::kMaxEnemies;
    static const int kNumPowerUps = 20;
    static const int kNumGenerators = 10;
    // The fast picture draws the fly-by's underside on a grid this many times coarser.
    static const int kFastUndersideStep = 4;

    // Level file and collaborators
    char _levelFile[64];
    FileParser* _parser;
    GameOptions* _options;
    const KeyBindings* _bindings;  // the player's keys; null for the default ones
    float _mouseSensitivity;       // given to the camera with the options
    Screen* _screen;
    Camera* _camera;
    Terrain* _terrain;
    float _fogColor[4];
    SkyBox* _skyBox;
    ParticleFX _particles;
    Music* _music;
    CFont* _font;
    GlobalTime* _time;
    GlobalTime* _realTime;
    Frustum _frustum;
    float _fps;

    // Models, enemies and their counts
    MD2Model* _models[kMaxModels];
    MD2Model* _weaponModels[kMaxWeaponModels];
    Body* _bodies[kMaxEnemies];
    EnemyAI* _enemies[kMaxEnemies];
    int _numModels;
    int _numWeaponModels;
    int _numEnemies;

    // Player equipment, power-ups and shields
    Texture _powerUpTextures[5];
    Weapon* _weapon;
    PowerUpItem* _powerUps[kNumPowerUps];
    Shield* _shieldGenerators[kNumGenerators];
    Shield* _mainShield;
    JIGModel* _shieldModel;
    JIGModel* _generatorModel;
    JIGModel* _shipModel;
    Texture _rayTexture;
    Texture _aimTexture;
    int _shieldsDestroyedAtStart;
    SoundFX* _painSound;
    SoundFX* _shieldDownSound;

    // Play state
    float _bumpTimer;
    int _quit;
    int _quitGame;  // the window was closed: the game ends with the level
    int _completed;
    int _gameOver;
    int _levelComplete;
    int _objectiveHint;
    int _running;
    int _showParticles;
    int _objectivesTotal;
    int _objectivesCollected;
    Uint8* _keys;
    int _playerControl;
    int _flying;
    int _landing;
    int _showSky;
    int _useDisplayLists;
    float _orbitYaw, _orbitPitch;
    float _orbitYawSpeed;
    float _orbitDistance;
    float _fogDensity;
    int _showFog;
    int _introRunning;
    float _introTimeLeft;
    float _hudTime;
    float _endFadeTime;
    float _flashTime;
    Player _player;
    int _displayedLife;
    int _flashLife;
    int _flashShown;  // the red flash is drawn this frame
    int _maxLife;
    CollisionChecker** _targets;
    int _numTargets;
    TargetGrid* _targetGrid;  // _targets filed by place, for the shots

    // Drawn over the HUD; they read the level and change nothing of its play.
    DamageMarker _damageMarker;
    PaceIndicator _paceIndicator;
    PlayHints _hints;

    GameLevel();
    ~GameLevel();

    bool Load(const char* levelFile, Screen* screen, GameOptions* options);

    void UpdateOptionsFromMenu();
    void MainLoop();
    void HandleEvent(const SDL_Event& event);
    void HandleKeyPressEvent(SDL_keysym* key);
    void HandlePadPresses();
    // After the driver changed the video mode during play: what the level keeps in the
    // GL state back as it was; in a new window its input grab too.
    void ApplyDisplayState(bool newWindow);
    void UpdateIntroFlyBy();
    // The fog keys and the menu change the level's fog; the frame hands it to OpenGL here.
    void ApplyFogState();
    void Render();
    void CalculateFPS();

    // Rules of a frame, in the order Render applies them.
    void ResetPlayState();
    void UpdatePlayerControl();
    void UpdatePadControl(const KeyBindings& bound);
    void UpdateUnderside();
    void UpdateScore();
    void UpdatePowerUps();
    // The life the HUD shows and the end tests read: the player's, taken once a frame.
    void UpdateDisplayedLife();
    void UpdateEndStates();
    // A fall of the shown life starts the red flash; it fades over 300 ms of game time.
    void UpdateRedFlash();
    void CheckEndTests();

    // Drawing.
    // The first fly-by frame's one-time work, done while loading: see the source.
    void PrepareFirstFrame();
    void RenderWorldObjects();
    void RenderEndStateFade();
    void RenderHUDTexts();
    void RenderObjectives();
    void RenderLife();
    void RenderAim();
    void RedScreenFlash();

private:
    void Pause();
    void Resume();
    void DiscardMouseMotion();
    bool BuildModels(const char* group, const std::vector<LevelFile::Model>& entries, MD2Model** models, int capacity,
                     int& count, bool emptyIsNone);
    void ReportRefusals(const LevelFile& file);
    bool BuildEnemies(const LevelFile& file);
    void AddEnemy(MD2Model* model, MD2Model* weaponModel);
    void BuildShields();
    void ReportBadReference(int enemyNumber, int model, int weapon);
};
