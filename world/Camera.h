#pragma once
#include <vector>

#include "core/CVector3.h"

class GlobalTime;
class Screen;

// The player's eye. _view is an absolute look-at point, not a direction: motions that keep
// the viewing direction move both points together.
class Camera {
public:
    CVector3 _position;
    CVector3 _view;
    CVector3 _up;
    GlobalTime* _time;
    Screen* _screen;
    int _screenWidth, _screenHeight;
    int _invertMouse;
    float _mouseSensitivity;  // on both axes; at 1 half the window turns one radian
    float _pitch;
    std::vector<CVector3> _wayPointPositions;
    std::vector<CVector3> _wayPointViews;
    int _numWayPoints;
    float _wayPointSegmentTime;
    float _wayPointClock;
    bool _followWayPoints;

    Camera(GlobalTime* time);

    void SetScreen(Screen* screen);
    void SetPosition(float x, float y, float z);
    void SetPosition(const CVector3& position);
    void SetView(const CVector3& view);

    // Way-point step (when following), then the view matrix onto the current matrix.
    void Update();
    // The way-point step alone; needs no GL context.
    void UpdateWayPoints();

    void Move(float speed);
    void Strafe(float speed);
    void RotateView(float angle, float x, float y, float z);
    void SetViewByMouse();
    // A stick held across (right positive) and down (-1 to 1) for the given time, turned
    // as the mouse turns: its sensitivity, its inverted axis.
    void SetViewByStick(float across, float down, float milliseconds);
    // Pitch up by a (held within the limit) and yaw left by b, in radians.
    void Turn(float a, float b);
    static constexpr float kStickTurnRate = 0.0025f;  // radians a millisecond at sensitivity 1
    // Looks along the ground plane in the heading it has, at the same distance; pitch 0.
    void LevelView();
    // Degrees of the view above the ground plane (negative: looking down).
    float ViewPitchDegrees() const;

    void AddWayPoint(const CVector3& position, const CVector3& view);
    void AddWayPointCurrent();
    void RemoveWayPoints();
};
