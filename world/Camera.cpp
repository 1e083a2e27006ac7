/*
 * Keeps an eye point and a look-at point and turns them into the view matrix. Mouse and stick
 * input both become angles for Turn, which limits the pitch and swings the look-at point around
 * the eye through RotateView. Move and Strafe shift both points by the same step, scaled by the
 * clock's _delta. When way points are followed, Update overwrites both points from the path before
 * it applies the matrix.
 */
#include "world/Camera.h"

#include <cmath>

#include "core/GlobalTime.h"
#include "core/InputState.h"
#include "core/LookAt.h"
#include "core/Screen.h"

// About 80 degrees, short of the vertical, where the view would run parallel to _up and their
// cross product, the axis Turn pitches around, would vanish.
static const float kPitchLimit = 1.4f;

Camera::Camera(GlobalTime* time)
    : _position(0.0f, 10000.0f, 0.0f),
      _view(0.0f, 0.0f, 1.0f),
      _up(0.0f, 1.0f, 0.0f),
      _time(time),
      _screen(nullptr),
      _screenWidth(800),
      _screenHeight(600),
      _invertMouse(1),
      _mouseSensitivity(1.0f),
      _pitch(kPitchLimit),
      _numWayPoints(0),
      _wayPointSegmentTime(500.0f),
      _wayPointClock(0.0f),
      _followWayPoints(false)
{
}

void Camera::SetScreen(Screen* screen)
{
    _screen = screen;
    if (screen) {
        _screenWidth = screen->_width;
        _screenHeight = screen->_height;
    }
}

void Camera::SetPosition(float x, float y, float z)
{
    _position = CVector3(x, y, z);
}

void Camera::SetPosition(const CVector3& position)
{
    _position = position;
}

void Camera::SetView(const CVector3& view)
{
    _view = view;
}

void Camera::UpdateWayPoints()
{
    // A path needs a segment; with fewer points the camera stays where it is.
    int count = _numWayPoints;
    if (count > (int)_wayPointPositions.size())
        count = (int)_wayPointPositions.size();
    if (count > (int)_wayPointViews.size())
        count = (int)_wayPointViews.size();
    if (count < 2)
        return;
    _wayPointClock += _time->_delta;
    float f = _wayPointClock / _wayPointSegmentTime;
    // Written as a negation so that NaN (0 / 0) is turned away too; a segment time of zero
    // otherwise gives infinity.
    if (!(f >= 0.0f) || std::isinf(f))
        return;
    float whole = std::floor(f);
    float u = f - whole;
    // With 4 points, a clock of 1250 and segments of 500, f is 2.5: k is 2 and the camera is
    // halfway from point 2 to point 3. At f = 3, k is back to 0, so the path restarts at its first
    // point and k + 1 stays in range.
    int k = (int)std::fmod((double)whole, (double)(count - 1));
    const CVector3& p0 = _wayPointPositions[k];
    const CVector3& p1 = _wayPointPositions[k + 1];
    const CVector3& v0 = _wayPointViews[k];
    const CVector3& v1 = _wayPointViews[k + 1];
    _position = p0 * (1.0f - u) + p1 * u;
    _view = v0 * (1.0f - u) + v1 * u;
}

void Camera::Update()
{
    if (_followWayPoints)
        UpdateWayPoints();
    LookAt::Apply(_position.x, _position.y, _position.z, _view.x, _view.y, _view.z, _up.x, _up.y, _up.z);
}

void Camera::Move(float speed)
{
    CVector3 n = _view - _position;
    n.Normalize();
    float s = speed * _time->_delta;
    _position += n * s;
    _view += n * s;
}

void Camera::Strafe(float speed)
{
    CVector3 r = CVector3::Cross(_view - _position, _up);
    r.Normalize();
    float s = speed * _time->_delta;
    // Height is left out, so strafing stays level.
    _position.x += r.x * s;
    _position.z += r.z * s;
    _view.x += r.x * s;
    _view.z += r.z * s;
}

void Camera::RotateView(float angle, float x, float y, float z)
{
    // An axis-angle rotation, which keeps the distance only if (x, y, z) has unit length. _pitch
    // is not touched here; Turn updates it.
    CVector3 d = _view - _position;
    float c = std::cos(angle);
    float s = std::sin(angle);
    float t = 1.0f - c;
    CVector3 r;
    r.x = (t * x * x + c) * d.x + (t * x * y - z * s) * d.y + (t * x * z + y * s) * d.z;
    r.y = (t * x * y + z * s) * d.x + (t * y * y + c) * d.y + (t * y * z - x * s) * d.z;
    r.z = (t * x * z - y * s) * d.x + (t * y * z + x * s) * d.y + (t * z * z + c) * d.z;
    _view = _position + r;
}

void Camera::SetViewByMouse()
{
    int mx = 0, my = 0;
    InputState::RelativeMouse(&mx, &my);
    if (mx == 0 && my == 0)
        return;
    // A window one pixel high would make hh zero.
    int hw = _screenWidth / 2;
    int hh = _screenHeight / 2;
    if (hw < 1)
        hw = 1;
    if (hh < 1)
        hh = 1;
    // In float: INT_MIN times -1 does not fit an int.
    float a = -((float)my * (float)_invertMouse) / (float)hh * _mouseSensitivity;
    float b = -(float)mx / (float)hw * _mouseSensitivity;
    Turn(a, b);
}

void Camera::SetViewByStick(float across, float down, float milliseconds)
{
    if ((across == 0.0f && down == 0.0f) || milliseconds <= 0.0f)
        return;
    // Held all the way, about 140 degrees a second at sensitivity 1.
    float rate = milliseconds * kStickTurnRate * _mouseSensitivity;
    Turn(-down * (float)_invertMouse * rate, -across * rate);
}

void Camera::Turn(float a, float b)
{
    CVector3 r = CVector3::Cross(_view - _position, _up);
    r.Normalize();

    // _pitch grows downward, hence the minus. At 1.3 with a = -0.3, p would be 1.6, so a is cut to
    // -0.1 and _pitch stops at 1.4.
    float p = _pitch - a;
    if (p >= kPitchLimit) {
        a = _pitch - kPitchLimit;
        _pitch = kPitchLimit;
    } else if (p <= -kPitchLimit) {
        a = _pitch + kPitchLimit;
        _pitch = -kPitchLimit;
    } else {
        _pitch = p;
    }
    RotateView(a, r.x, r.y, r.z);
    RotateView(b, 0.0f, 1.0f, 0.0f);
}

void Camera::LevelView()
{
    CVector3 d = _view - _position;
    // A view offset of (3, 4, 0) has length 5 and ground length 3, and becomes (5, 0, 0).
    float distance = d.Length();
    d.y = 0.0f;
    float ground = d.Length();
    // Straight up or down has no heading of its own: look along +z then.
    if (ground > 0.0f)
        d = d * (distance / ground);
    else
        d = CVector3(0.0f, 0.0f, distance > 0.0f ? distance : 1.0f);
    _view = _position + d;
    _pitch = 0.0f;
}

float Camera::ViewPitchDegrees() const
{
    CVector3 d = _view - _position;
    // Measured from the two points rather than from _pitch, whose sign is opposite; atan2 copes
    // with a ground of 0 and gives 90 or -90.
    float ground = std::sqrt(d.x * d.x + d.z * d.z);
    return std::atan2(d.y, ground) * 57.2957763671875f;
}

void Camera::AddWayPoint(const CVector3& position, const CVector3& view)
{
    _wayPointPositions.push_back(position);
    _wayPointViews.push_back(view);
    _numWayPoints = (int)_wayPointPositions.size();
}

void Camera::AddWayPointCurrent()
{
    AddWayPoint(_position, _view);
}

void Camera::RemoveWayPoints()
{
    _wayPointPositions.clear();
    _wayPointViews.clear();
    _numWayPoints = 0;
}
