/*
 * Measures the time between Update calls on TickSource and scales it into _delta, the step for the
 * frame. Pause zeroes _delta only until the next Update or Reset.
 */
#include "core/GlobalTime.h"

#include "core/TickSource.h"

GlobalTime::GlobalTime()
{
    float t = (float)TickSource::Now();
    _timeScale = 1.0f;
    _rawDelta = 1.0f;
    _delta = 1.0f;
    _currentTime = t;
    _lastTime = t - 1.0f;
}

void GlobalTime::Update()
{
    _lastTime = _currentTime;
    float t = (float)TickSource::Now();
    _rawDelta = t - _lastTime;
    _currentTime = t;
    _delta = _rawDelta * _timeScale;
    // Two frames in one millisecond, or a zero scale, still move time forward.
    if (_delta <= 0.0f)
        _delta = 1.0f;
}

void GlobalTime::Pause()
{
    _delta = 0.0f;
}

// Moves the clock to now but keeps the last frame's length, so a stop is not counted: after a 16
// ms frame and 5000 ms paused, _lastTime is 16 before now.
void GlobalTime::Reset()
{
    float t = (float)TickSource::Now();
    _delta = _rawDelta * _timeScale;
    _currentTime = t;
    _lastTime = t - _rawDelta;
}

void GlobalTime::SetTimeScale(float scale)
{
    _timeScale = scale;
}

float GlobalTime::GetTimeScale() const
{
    return _timeScale;
}
