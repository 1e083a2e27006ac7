#pragma once
#include "core/CVector3.h"

class GlobalTime;
class SoundFX;
class Camera;
class Terrain;
class Texture;
class CollisionChecker;
class TargetGrid;

// Fires glowing balls from a fixed pool: rate limit, flight, hits on the level's
// targets (never the owner) and on the ground, and the additive sprites.
class Weapon {
public:
    struct Projectile {
        CVector3 _position;
        CVector3 _velocity;  // position moves by _velocity * dt * 0.02
        float _life;         // 1 when fired; live while above 0.01
    };

    GlobalTime* _time;
    SoundFX* _fireSound;          // owned; plays _sharedShot's samples
    Camera* _camera;
    Terrain* _terrain;
    CollisionChecker** _targets;  // the level's
    int _numTargets;
    CollisionChecker* _owner;     // never hit by its own shots
    TargetGrid* _grid;            // the level's filing of _targets; null: every target is tested
    CVector3 _direction;          // velocity of the last shot
    Projectile* _projectiles;     // owned pool
    int* _flashes;                // owned, pool-sized: the balls that flash after the last Step
    int _numFlashes;
    float _interval;              // ms between shots at least
    float _cooldown;              // ms gathered towards the next shot
    int _poolSize;
    Texture* _ballTexture;        // shared by every weapon
    static Texture* _sharedBall;  // while any weapon is initialised
    static SoundFX* _sharedShot;  // the samples every weapon's _fireSound plays
    static int _sharedUsers;
    int _spare;                   // kept from Init, unused

    Weapon();
    ~Weapon();
    void Init(GlobalTime* time, float interval, int poolSize, int spare, Camera* camera,
              Terrain* terrain);
    void Reset();
    void ReleaseShared();
    void Fire(const CVector3& from, const CVector3& to);
    // Moves every live ball and applies its hits. Returns how many balls flash this frame (a
    // hit, or close past the camera), in pool order: _flashes[0] to _flashes[n - 1].
    int Step();
    // One ball's flight and hits; whether it flashes.
    bool StepProjectile(int i);
    // The flashes of the last Step: a large red sprite each.
    void RenderFlashes() const;
    void Render();

private:
    bool HitTarget(Projectile& p, CollisionChecker* target);
};
