/*
 * Gives collision objects inert defaults: nothing touches them and damage is dropped, while
 * DamageFrom forwards to the virtual Damage, so overriding that one is enough.
 */
#include "level/CollisionChecker.h"

CollisionChecker::~CollisionChecker()
{
}

bool CollisionChecker::Collide(const CVector3& point, const CVector3& other)
{
    return false;
}

bool CollisionChecker::Reach(CVector3& centre, float& radius) const
{
    return false;
}

void CollisionChecker::Damage(int amount)
{
}

void CollisionChecker::DamageFrom(int amount, const CVector3& origin)
{
    Damage(amount);
}
