#pragma once
#include "core/CVector3.h"
#include "level/CollisionChecker.h"

class JIGModel;
class SoundFX;
class Camera;
class Frustum;

// An energy bubble around a shield generator, linked to the level centre by a ray.
// Shots drain its energy; once gone, only the generator (drawn red) still blocks.
class Shield : public CollisionChecker {
public:
    static int _numDestroyed;

    JIGModel* _shieldModel;     // not owned
    JIGModel* _generatorModel;  // not owned; null for a bare bubble
    SoundFX* _hitSound;         // not owned; may be null
    SoundFX* _destroyedSound;   // not owned
    Camera* _camera;
    Frustum* _frustum;          // set by the level
    CVector3 _position;
    CVector3 _rayPoints[9];
    float _radius;
    float _hitRadius2;
    float _maxEnergy;
    float _energy;              // up while above 0
    int _wasHit;                // hit since the bubble was last shown
    int _showHit;               // shown in the colour of a hit this frame

    Shield(JIGModel* shieldModel, JIGModel* generatorModel, const CVector3& position,
           SoundFX* hitSound, SoundFX* destroyedSound, Camera* camera, float radius, float energy);
    ~Shield() override;
    void Update();
    // Before the bubble is drawn: a hit shows for one frame, the next one in which the
    // bubble is up and in view.
    void UpdateHitShade();
    void RenderShield() const;
    void RenderGenerator() const;
    // Ray geometry only; the caller binds the texture and sets blending.
    void RenderEnergyRay() const;
    bool Collide(const CVector3& point, const CVector3& other) override;
    bool Reach(CVector3& centre, float& radius) const override;
    void Damage(int amount) override;
};
