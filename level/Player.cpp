/*
 * Treats the player as a sphere that shots can hit, and turns each hit into a lost life and a
 * record of its origin.
 */
#include "level/Player.h"

#include <cmath>

#include "media/SoundFX.h"

Player::Player() : _painSound(nullptr), _position(), _life(0), _hits(0), _lastHitFrom()
{
}

Player::~Player()
{
}

bool Player::Collide(const CVector3& point, const CVector3& other)
{
    float dx = point.x - _position.x;
    float dy = point.y - _position.y;
    float dz = point.z - _position.z;
    return dx * dx + dy * dy + dz * dz < 1400.0f;
}

bool Player::Reach(CVector3& centre, float& radius) const
{
    centre = _position;
    // Must match the squared limit in Collide, about 37.4 units, or the target grid could leave
    // out shots that hit.
    radius = std::sqrt(1400.0f);
    return true;
}

void Player::Damage(int amount)
{
    if (_painSound)
        _painSound->Play();
    _life -= 1;
}

void Player::DamageFrom(int amount, const CVector3& origin)
{
    _lastHitFrom = origin;
    ++_hits;
    Damage(amount);
}
