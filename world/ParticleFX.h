#pragma once
#include "core/CVector3.h"

class Camera;
class Frustum;
class GlobalTime;
class Texture;

// An endless fountain: particles leave one emitter, fall under a constant acceleration,
// fade over about a second of game time and are emitted again.
class ParticleFX {
public:
    struct Particle {
        CVector3 _position;
        CVector3 _velocity;
        float _life;  // alive while above 0.01
    };

    GlobalTime* _time;
    Camera* _camera;
    CVector3 _origin;
    CVector3 _velocity;
    CVector3 _acceleration;
    CVector3 _spread;
    Particle* _particles;
    int _numParticles;
    Texture* _texture;
    Frustum* _frustum;

    ParticleFX();
    ~ParticleFX();

    void Init(int count, CVector3 origin, CVector3 velocity, CVector3 spread,
              CVector3 acceleration, GlobalTime* time, Camera* camera);
    void Reset();
    void Update();
    void Render();
    void SetFrustumObject(Frustum* frustum);

    // Keep the translation of the modelview matrix, replace its rotation so that what is
    // drawn next faces the viewer. Spherical: the caller pushes before and pops after.
    // Cylindrical pushes itself (turns about the vertical only); the caller pops.
    void BeginBillboardCheatSpherical();
    void BeginBillboardCheatCylindrical();

private:
    void Emit(Particle& particle);

    ParticleFX(const ParticleFX&);
    ParticleFX& operator=(const ParticleFX&);
};
