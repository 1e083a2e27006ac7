#pragma once
#include "core/CVector3.h"

class GameLevel;

// A red arrow at the edge of the view pointing to where the last hit came from, fading
// within a second; and, while the player stands in a shield bubble (or a wrecked
// generator) without flying, a line saying how to get out. Reads the level, writes none of it.
class DamageMarker {
public:
    static constexpr float kHold = 500.0f;     // ms at full strength after a hit
    static constexpr float kLength = 1000.0f;  // ms until it is gone
    static constexpr float kMargin = 6.0f;     // virtual units between the arrow's tip and the edge

    int _seenHits;      // the player's hit count when the marker last looked
    float _age;         // ms of play since the last hit
    CVector3 _from;     // where the last hit came from

    DamageMarker();
    void Render(const GameLevel& level);

    // The bearing of origin seen from the eye on the ground plane (the plane across up), in
    // radians: 0 ahead, pi/2 to the right, -pi/2 to the left, +-pi behind. False when origin
    // lies straight above or below the eye, or the view has no direction across up.
    static bool Bearing(const CVector3& eye, const CVector3& view, const CVector3& up, const CVector3& origin,
                        float* bearing);
    // Where the arrow's tip goes on the 800 x 600 virtual screen (y down): the point of the
    // edge, kMargin inside, seen from the centre in the bearing's direction (ahead is up).
    static void EdgePoint(float bearing, float* x, float* y);
    // The arrow's opacity at an age in ms.
    static float Opacity(float age);
    // The line shown while the walking player stands inside a shield, or null.
    static const char* InsideText(const GameLevel& level);
};
