#pragma once
#include "core/CVector3.h"

// Anything a shot or the walking player can run into: enemies, the player, shields.
// The level keeps one list of these; weapons test their projectiles against it.
class CollisionChecker {
public:
    virtual ~CollisionChecker();
    // Whether point touches the object. Implementations look at point only; other is
    // what the caller had at hand (the projectile again, the player's old position).
    virtual bool Collide(const CVector3& point, const CVector3& other);
    // A sphere outside which Collide is false for every point, as the object stands now;
    // false when there is no such sphere (the object is then tested everywhere).
    virtual bool Reach(CVector3& centre, float& radius) const;
    virtual void Damage(int amount);
    // Damage with where it came from (a point back along the shot's flight, or the centre of
    // what was run into); unless the object cares, the same as Damage.
    virtual void DamageFrom(int amount, const CVector3& origin);
};
