#include "level/Weapon.h"

#include <SDL_opengl.h>
#include <cstdio>

#include "core/GlobalTime.h"
#include "level/CollisionChecker.h"
#include "level/TargetGrid.h"
#include "media/SoundFX.h"
#include "media/Texture.h"
#include "world/Camera.h"
#include "world/Terrain.h"

namespace {

// The sprite state shared by the balls and the flash: additive, textured, no depth
// writes, both sides visible.
void BeginSprites(Texture* ball)
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, ball ? ball->_texID : 0);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
}

// Two squares crossed along the vertical axis, so the ball looks round from the side.
void CrossedSquares(const CVector3& p, float s)
{
    glTexCoord2f(0, 0); glVertex3f(p.x - s, p.y - s, p.z);
    glTexCoord2f(1, 0); glVertex3f(p.x + s, p.y - s, p.z);
    glTexCoord2f(1, 1); glVertex3f(p.x + s, p.y + s, p.z);
    glTexCoord2f(0, 1); glVertex3f(p.x - s, p.y + s, p.z);

    glTexCoord2f(0, 0); glVertex3f(p.x, p.y - s, p.z - s);
    glTexCoord2f(1, 0); glVertex3f(p.x, p.y - s, p.z + s);
    glTexCoord2f(1, 1); glVertex3f(p.x, p.y + s, p.z + s);
    glTexCoord2f(0, 1); glVertex3f(p.x, p.y + s, p.z - s);
}

} // namespace

Weapon::Weapon()
    : _time(nullptr), _fireSound(nullptr), _camera(nullptr), _terrain(nullptr),
      _targets(nullptr), _numTargets(0), _owner(nullptr), _grid(nullptr), _direction(),
      _projectiles(nullptr), _flashes(nullptr), _numFlashes(0), _interval(0.0f), _cooldown(0.0f), _poolSize(0),
      _ballTexture(nullptr), _spare(0)
{
}

Texture* Weapon::_sharedBall = nullptr;
SoundFX* Weapon::_sharedShot = nullptr;
int Weapon::_sharedUsers = 0;

Weapon::~Weapon()
{
    delete[] _projectiles;
    delete[] _flashes;
    ReleaseShared();
}

void Weapon::ReleaseShared()
{
    delete _fireSound;
    _fireSound = nullptr;
    if (!_ballTexture)
        return;
    _ballTexture = nullptr;
    if (--_sharedUsers > 0)
        return;
    delete _sharedBall;
    delete _sharedShot;
    _sharedBall = nullptr;
    _sharedShot = nullptr;
}

void Weapon::Init(GlobalTime* time, float interval, int poolSize, int spare, Camera* camera,
                  Terrain* terrain)
{
    _time = time;
    _interval = interval;
    _poolSize = poolSize > 0 ? poolSize : 0;
    _spare = spare;
    _camera = camera;
    _terrain = terrain;

    delete[] _projectiles;
    delete[] _flashes;
    ReleaseShared();

    _projectiles = new Projectile[_poolSize]();
    _flashes = new int[_poolSize]();
    _numFlashes = 0;
    // Every weapon draws the same ball and plays the same shot: loaded once for them all.
    if (_sharedUsers == 0) {
        _sharedBall = new Texture();
        _sharedBall->Load("data/other/ball.tga", GL_LINEAR, GL_LINEAR, 0);
        _sharedShot = new SoundFX("data/soundfx/rifle1.wav");
    }
    ++_sharedUsers;
    _ballTexture = _sharedBall;
    _fireSound = SoundFX::Alias(_sharedShot);
    _cooldown = _interval;
    Reset();
}

void Weapon::Reset()
{
    for (int i = 0; i < _poolSize; i++)
        _projectiles[i]._life = 0.0f;
}

void Weapon::Fire(const CVector3& from, const CVector3& to)
{
    // Without a direction there is nothing to fire; such a request changes nothing.
    CVector3 d = to - from;
    float length = d.Length();
    if (!(length > 0.0f))
        return;

    _cooldown += _time->_delta;
    if (_cooldown < _interval)
        return;
    _cooldown = 0.0f;
    _direction = CVector3(d.x / length * 10.0f, d.y / length * 10.0f, d.z / length * 10.0f);

    // Live means above 0.01 everywhere, so a ball left at exactly 0.01 is neither
    // frozen in the air nor lost to the pool.
    int slot = -1;
    for (int i = 0; i < _poolSize; i++) {
        if (_projectiles[i]._life <= 0.01f) {
            slot = i;
            break;
        }
    }
    if (slot < 0)
        return;

    if (!_camera) {
        std::printf("no camera!!!!!\n");
    } else {
        float v = 1.0f - (from - _camera->_position).Length() * 0.001f;
        if (v > 0.0f)
            _fireSound->PlayWithVolume(v);
    }

    Projectile& p = _projectiles[slot];
    p._position = from;
    p._velocity = _direction;
    p._life = 1.0f;
}

int Weapon::Step()
{
    // The owner moves in the step just before its weapon's: filed again, it is where the
    // shots of every later weapon will find it.
    if (_grid)
        _grid->Refile(_owner);
    _numFlashes = 0;
    for (int i = 0; i < _poolSize; i++) {
        if (StepProjectile(i))
            _flashes[_numFlashes++] = i;
    }
    return _numFlashes;
}

void Weapon::RenderFlashes() const
{
    for (int k = 0; k < _numFlashes; k++) {
        BeginSprites(_ballTexture);
        glColor3f(1.0f, 0.0f, 0.0f);
        glBegin(GL_QUADS);
        CrossedSquares(_projectiles[_flashes[k]]._position, 12.5f);
        glEnd();
    }
}

bool Weapon::HitTarget(Projectile& p, CollisionChecker* target)
{
    if (!target->Collide(p._position, p._position) || target == _owner)
        return false;
    // A point far back along the flight: where the shot came from, as the target sees it.
    target->DamageFrom(1, p._position - p._velocity * 100.0f);
    p._life = 0.0f;
    return true;
}

bool Weapon::StepProjectile(int i)
{
    Projectile& p = _projectiles[i];
    if (p._life <= 0.01f)
        return false;
    // A weapon without a camera has no one to flash at but its hits.
    bool haveCamera = _camera != nullptr;
    CVector3 c = haveCamera ? _camera->_position : CVector3();

    float dt = _time->_delta;
    p._position += p._velocity * dt * 0.02f;
    p._life -= dt * 0.01f * 0.02f;

    // Every target touched is hit, in list order; the grid only leaves out those out of reach.
    bool hit = false;
    if (_grid && _grid->_targets == _targets && _grid->_numTargets == _numTargets) {
        TargetGrid::Cursor cursor;
        _grid->Begin(p._position, cursor);
        for (int t = _grid->Next(cursor); t >= 0; t = _grid->Next(cursor))
            hit |= HitTarget(p, _targets[t]);
    } else {
        for (int t = 0; t < _numTargets; t++)
            hit |= HitTarget(p, _targets[t]);
    }

    if (p._position.y + 20.0f < _terrain->GetHeightAt(p._position.x, p._position.z)) {
        hit = true;
        p._velocity.y = 10.0f;
        p._velocity.x *= 0.5f;
        p._velocity.z *= 0.5f;
        p._life *= 0.25f;
    }

    return hit || (haveCamera && (p._position - c).Length() < 15.0f);
}

void Weapon::Render()
{
    BeginSprites(_ballTexture);
    glBegin(GL_QUADS);
    for (int i = 0; i < _poolSize; i++) {
        const Projectile& p = _projectiles[i];
        if (p._life <= 0.01f)
            continue;
        glColor4f(1.0f, 0.5f, p._life, p._life);
        CrossedSquares(p._position, 2.5f);
    }
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}
