#pragma once
#include "core/GlobalTime.h"
#include "support/CombatStage.h"
#include "support/ManualClock.h"
#include "world/Camera.h"

class Body;
class MD2Model;
class Terrain;

// What the combat actors stand on in the tests: the stage's files, a hand-driven clock
// whose _delta the test sets, a camera and a flat terrain of one byte value centred on
// the origin at base height 0. Inside the map every height query answers byte + 30.
class CombatArena {
public:
    CombatStage _stage;
    ManualClock _clock;
    GlobalTime _time;
    Camera _camera;
    Terrain* _terrain;
    MD2Model* _noModel;  // empty: bodies built on it draw nothing

    explicit CombatArena(int groundByte = 0);
    ~CombatArena();

    bool Ready() const { return _stage._ready && _terrain && _noModel; }
    float Ground() const { return _ground; }
    // A body on the empty model, standing at (x, z) on the ground; the caller deletes it.
    Body* NewBody(float x = 0.0f, float z = 0.0f);

private:
    float _ground;
};
