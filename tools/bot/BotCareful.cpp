/*
 * Decides frame by frame whether to walk, stand or aim, and tests whether a point falls on the
 * screen. Step carries its timers from call to call, so it needs one call per frame with that
 * frame's dt; InView keeps no state.
 */
#include "BotCareful.h"

#include <cmath>

#include "BotPolicy.h"

const float BotCareful::kBurst = 2000.0f;
const float BotCareful::kStandLimit = 5000.0f;
const float BotCareful::kWalkOn = 1000.0f;
const float BotCareful::kHalfView = 1.0f;


BotCareful::BotCareful() : _phase(kWalk), _targetId(-1), _reactLeft(0), _burstLeft(0), _standLeft(0), _walkLeft(0)
{
}

int BotCareful::Step(int seenId, float aimError, float fireCone, float dt, int* fire)
{
    *fire = 0;
    if (_walkLeft > 0) {
        _walkLeft -= dt;
        _phase = kWalk;
        _targetId = -1;
        return _phase;
    }
    if (seenId < 0) {
        _phase = kWalk;
        _targetId = -1;
        return _phase;
    }
    // A change of target in mid-stop refills the timers too, so kStandLimit bounds the time per
    // target.
    if (_phase == kWalk || seenId != _targetId) {
        _targetId = seenId;
        _reactLeft = BotPolicy::kReaction;  // the same moment to react as the moving hand's
        _burstLeft = kBurst;
        _standLeft = kStandLimit;
    }
    _standLeft -= dt;
    // With dt 20, 300 ms takes 15 frames, leaving 4700 of _standLeft for aiming.
    if (_reactLeft > 0) {
        _reactLeft -= dt;
        _phase = kReact;
        return _phase;
    }
    _phase = kAim;
    if (aimError < fireCone) {
        *fire = 1;
        _burstLeft -= dt;
    }
    // This frame still returns kAim, perhaps with fire; walking starts next call.
    if (_burstLeft <= 0 || _standLeft <= 0) {
        // The burst is out: on along the way, whatever stands there still.
        _walkLeft = kWalkOn;
        _targetId = -1;
    }
    return _phase;
}

bool BotCareful::InView(const CVector3& eye, const CVector3& look, const CVector3& target, float aspect)
{
    float ll = look.Length();
    if (ll <= 0)
        return false;
    CVector3 f = look * (1.0f / ll);
    // Right and up of the view, the world's up kept as the camera keeps it.
    CVector3 r(-f.z, 0, f.x);
    float lr = r.Length();
    // Looking straight up or down gives no right-hand axis.
    if (lr <= 0)
        return false;
    r = r * (1.0f / lr);
    CVector3 u(r.y * f.z - r.z * f.y, r.z * f.x - r.x * f.z, r.x * f.y - r.y * f.x);
    CVector3 d = target - eye;
    float z = d.x * f.x + d.y * f.y + d.z * f.z;
    if (z <= 0)
        return false;
    float x = d.x * r.x + d.y * r.y + d.z * r.z;
    float y = d.x * u.x + d.y * u.y + d.z * u.z;
    // At depth 100 and aspect 1.5, x must stay within 150 and y within 100.
    return std::fabs(x) < z * kHalfView * aspect && std::fabs(y) < z * kHalfView;
}
