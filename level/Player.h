#pragma once
#include "core/CVector3.h"
#include "level/CollisionChecker.h"

class SoundFX;

// The player as a collision target: a sphere around the eye with a life counter.
// Embedded in the level, which copies the camera position into it every frame.
class Player : public CollisionChecker {
public:
    SoundFX* _painSound;  // the level's, not owned
    CVector3 _position;
    int _life;
    // For the HUD only: the number of hits taken and where the last one came from.
    int _hits;
    CVector3 _lastHitFrom;

    Player();
    ~Player() override;
    bool Collide(const CVector3& point, const CVector3& other) override;
    bool Reach(CVector3& centre, float& radius) const override;
    // Every hit costs exactly one life point, whatever the amount.
    void Damage(int amount) override;
    void DamageFrom(int amount, const CVector3& origin) override;
};
