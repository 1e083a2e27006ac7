/*
 * Builds a level from its file in order of dependence: settings, terrain and sky, models, clocks
 * and camera, enemies, the target list, the player's weapon, power-ups, shields and the target
 * grid. A failure returns false and leaves whatever was already built to the destructor. The
 * target list is one array shared by pointer with every weapon and the grid: enemies first, then
 * the player, the ten generators and the main shield. Its size is fixed once the last enemy has
 * been added, so no enemy may be added later.
 */
#include "level/GameLevel.h"

#include <SDL_opengl.h>
#include <cstdio>

#include "core/CVector2.h"
#include "core/CVector3.h"
#include "core/Random.h"
#include "fileio/FileParser.h"
#include "level/EnemyAI.h"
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

// Building the level from its level file.

bool GameLevel::Load(const char* levelFile, Screen* screen, GameOptions* options)
{
    _screen = screen;
    _options = options;
    _font = new CFont("data/font/TextureFont", -11);
    _font->_scaleX = 0.6f;
    _font->_scaleY = 0.6f;
    // The buffer holds 63 characters and the terminator; the parser opens the name as stored here.
    std::snprintf(_levelFile, sizeof(_levelFile), "%s", levelFile);

    _parser = new FileParser;
    if (!_parser->Load(_levelFile)) {
        delete _parser;
        _parser = nullptr;
        return false;
    }

    LevelFile file;
    file.Read(*_parser);
    // The parser can go at once: everything below reads from the LevelFile.
    delete _parser;
    _parser = nullptr;
    file.CheckFiles();
    // Checked before the terrain, sky or models are made, so a refused file costs no building.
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

    _skyBox = new SkyBox(file._skyBox, 2000.0f);

    // The menu's fog choice replaces this switch in UpdateOptionsFromMenu, which leaves the
    // density and colour alone. The terrain's detail switch above is replaced in the same way.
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

    // Enemies refer to models and weapons by number, so both lists must be complete before
    // BuildEnemies. Only a weapon may have an empty model name.
    if (!BuildModels("models", file._models, _models, kMaxModels, _numModels, false)
        || !BuildModels("weapons", file._weapons, _weaponModels, kMaxWeaponModels, _numWeaponModels, true))
        return false;

    // The clocks come before the camera, bodies, particles, weapon and power-ups, which are all
    // handed the _time pointer.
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
    // The file's count is for difficulty 0 and grows with each step: 5 extra enemies become 15 at
    // difficulty 2.
    extra = extra * (_options->difficulty + 1);
    // Fills at most the slots still free. BuildEnemies never exceeds kMaxEnemies, so the
    // difference cannot be negative.
    if (extra + _numEnemies > kMaxEnemies - 1)
        extra = kMaxEnemies - _numEnemies;
    // A negative count in the file means none, and extras need a first model and a first weapon to
    // copy.
    if (extra < 0 || _numModels == 0 || _numWeaponModels == 0)
        extra = 0;
    for (int i = 0; i < extra; ++i) {
        AddEnemy(_models[0], _weaponModels[0]);
        _enemies[_numEnemies - 1]->SetXYPos(CVector2(0, 0).MutatedBy(CVector2(2000, 2000)));
    }

    // The 12 are the player, ten generators and the main shield. With 5 enemies there are 17
    // slots: 0 to 4 enemies, 5 the player, 6 to 15 the generators and 16 the main shield.
    _numTargets = _numEnemies + 12;
    _targets = new CollisionChecker*[_numTargets];
    for (int i = 0; i < _numEnemies; ++i)
        _targets[i] = _enemies[i];
    _targets[_numEnemies] = &_player;
    // BuildShields fills these later. The null entries keep the list well defined until then.
    for (int i = _numEnemies + 1; i < _numTargets; ++i)
        _targets[i] = nullptr;

    // Everyone gets the same array, not a copy, so the shields stored later appear in each list
    // without another pass.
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
        // Kinds count from 1 and textures from 0. Kind 5 uses texture 4, the icon RenderObjectives
        // draws, and the first two items are always of that kind.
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
    // Needs the terrain, camera, models, sounds and target array made above.
    BuildShields();

    // Made once every target slot is filled, then given to all the weapons, the player's included.
    _targetGrid = new TargetGrid(_targets, _numTargets);
    for (int i = 0; i < _numEnemies; ++i)
        _enemies[i]->_weapon->_grid = _targetGrid;
    _weapon->_grid = _targetGrid;
    // Comes last because it resets the play state, applies the menu's options and draws the
    // terrain and enemies.
    PrepareFirstFrame();
    return true;
}

// Fills the array in file order, so an entry's number in the file is its index plus one. The count
// is the member itself and rises with each model, which lets the destructor free a list that was
// cut short.
bool GameLevel::BuildModels(const char* group, const std::vector<LevelFile::Model>& entries, MD2Model** models,
                            int capacity, int& count, bool emptyIsNone)
{
    count = 0;
    for (const LevelFile::Model& entry : entries) {
        // Tested before building, so a list of exactly the capacity passes and the next entry
        // fails the load.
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

// Refusals marked as told when built are neither printed nor counted. With 15 others, twelve are
// printed, followed by "and 3 more".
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
        // A refusal without a positive line number is printed without one.
        if (refusal._line > 0)
            std::fprintf(stderr, "  line %i: %s\n", refusal._line, refusal._text.c_str());
        else
            std::fprintf(stderr, "  %s\n", refusal._text.c_str());
    }
    if (left > 0)
        std::fprintf(stderr, "  and %i more\n", left);
}

// Expects that at least one of the two numbers is out of range. The model is tested first, so when
// both are bad only the model is named.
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
        // Numbers in the file start at 1, so 0 is as invalid as one past the count. This also
        // guards the subtraction used as an index below.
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
        // AddEnemy has already raised the count, so the new enemy is the one before it.
        _enemies[_numEnemies - 1]->SetXYPos(CVector2(enemy._x, enemy._z));
    }
    return true;
}

// Appends one enemy and its body at the same index. The caller must make sure a slot is free; the
// weapon model may be null for an entry that names no file.
void GameLevel::AddEnemy(MD2Model* model, MD2Model* weaponModel)
{
    Body* body = new Body(model, weaponModel, _time, _terrain);
    body->_useFrustum = 1;
    _bodies[_numEnemies] = body;
    _enemies[_numEnemies] = new EnemyAI(body, _camera, 10, 10000.0f, 10000.0f, 15000.0f);
    // Points to the level's own frustum, which Render updates before the enemies act.
    body->_frustum = &_frustum;
    _numEnemies++;
}

// Places the generators at random and the main shield at the centre, and puts them all into the
// target slots after the player.
void GameLevel::BuildShields()
{
    for (int i = 0; i < kNumGenerators; ++i) {
        CVector3 p;
        // A place is drawn again until it passes both tests. The inner loop keeps about 122 units
        // clear around the centre: (100, 0, 50) gives 12500 and is refused. The outer one keeps
        // 100 units clear around (250, 250): (300, 0, 300) passes the first but gives 5000 here,
        // so the drawing starts over.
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
        // The place was drawn flat, with y at 0; the height comes from the ground beneath it.
        shield->_position.y = _terrain->GetHeightAt(p.x, p.z) - 45.0f;
        shield->_frustum = &_frustum;
        _shieldGenerators[i] = shield;
        // The player holds slot _numEnemies, so the generators start one after it.
        _targets[_numEnemies + 1 + i] = shield;
    }
    // The main shield has no generator model; the frame draws only its bubble.
    _mainShield = new Shield(_shieldModel, nullptr, CVector3(0, 0, 0), _painSound, _shieldDownSound, _camera,
                             40.0f, 80.0f);
    _mainShield->_position.y = _terrain->GetHeightAt(0, 0) - 80.0f;
    _mainShield->_frustum = &_frustum;
    // The last slot, since _numTargets is _numEnemies + 12.
    _targets[_numEnemies + 11] = _mainShield;
}
