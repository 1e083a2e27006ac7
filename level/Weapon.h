#pragma once
#include "core/CVector3.h"

class GlobalTime;
class SoundFX;
class Camera;
class Terrain;
class Texture;
class CollisionChecker;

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
    CVector3 _direction;          // velocity of the last shot
    Projectile* _projectiles;     // owned pool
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
    void Update();
    void UpdateProjectile(int i);
    void Render();
};
