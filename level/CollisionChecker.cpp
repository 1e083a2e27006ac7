#include "level/CollisionChecker.h"

CollisionChecker::~CollisionChecker()
{
}

bool CollisionChecker::Collide(const CVector3& point, const CVector3& other)
{
    return false;
}

void CollisionChecker::Damage(int amount)
{
}
