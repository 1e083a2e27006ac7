#pragma once
#include "core/CVector3.h"

// The careful hand's rhythm: it walks until it sees a target, stops, takes a moment to react,
// turns onto the target and fires a burst while its aim is on it, then walks on for a while
// before it stops for anything again. It sees only what the screen shows.
class BotCareful {
public:
    static const float kBurst;       // ms of fire in one stop
    static const float kStandLimit;  // ms at most in one stop, aimed or not
    static const float kWalkOn;      // ms of walking after a stop before it stops again
    static const float kHalfView;    // tangent of half the vertical field of view (90 degrees)

    enum { kWalk = 0, kReact = 1, kAim = 2 };

    int _phase;
    int _targetId;     // what it stopped for; -1 for none
    float _reactLeft;  // ms
    float _burstLeft;  // ms of fire left in this stop
    float _standLeft;  // ms left in this stop
    float _walkLeft;   // ms of walking before it stops again

    BotCareful();

    // One frame: the target seen (-1 for none) and the angle between the aim and it.
    // Returns kWalk, kReact (stands, eyes still) or kAim (stands, turns onto the target);
    // *fire is set while aimed within fireCone.
    int Step(int seenId, float aimError, float fireCone, float dt, int* fire);

    // Whether a target shows on a screen of that aspect (width over height) looking along look.
    static bool InView(const CVector3& eye, const CVector3& look, const CVector3& target, float aspect);
};
