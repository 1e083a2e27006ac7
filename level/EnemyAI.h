#pragma once
#include "core/CVector2.h"
#include "core/CVector3.h"
#include "level/CollisionChecker.h"

class Body;
class Camera;
class GlobalTime;
class Weapon;

// One enemy: a random state machine over its body (idle, move, attack, gesture, pain,
// death), its own weapon, and a target for shots. Respawns after dying.
class EnemyAI : public CollisionChecker {
public:
    enum { kIdle = 0, kMove = 1, kAttack = 2, kGesture = 3, kPain = 4, kDead = 5 };

    static int _numKills;

    Body* _body;                  // the level's
    GlobalTime* _time;            // the body's clock
    Camera* _camera;              // its position is the player's
    Weapon* _weapon;              // owned
    CollisionChecker** _targets;  // the level's
    int _numTargets;
    float _timer;                 // ms left in the current state
    int _state;
    int _subState;
    float _idleTime;
    float _moveTime;
    float _attackTime;
    int _maxLife;
    int _life;
    CVector2 _wayPoint;           // x is world x, y is world z

    EnemyAI(Body* body, Camera* camera, int life, float idleTime, float moveTime, float attackTime);
    ~EnemyAI() override;
    // On the ground plane (x, z), 1000 units up; the body settles down from there.
    void SetXYPos(const CVector2& position);
    // Think, move, fire and draw the enemy and its projectiles: one frame.
    void ThinkAndReact();
    void Damage(int amount) override;
    void Kill();
    bool Collide(const CVector3& point, const CVector3& other) override;
    bool Reach(CVector3& centre, float& radius) const override;
};
