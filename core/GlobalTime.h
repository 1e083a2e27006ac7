#pragma once

// Frame clock in milliseconds. Everything that moves multiplies its per-ms rate by _delta.
class GlobalTime {
public:
    float _delta;
    float _currentTime;
    float _lastTime;
    float _rawDelta;
    float _timeScale;

    GlobalTime();
    void Update();
    void Pause();
    void Reset();
    void SetTimeScale(float scale);
    float GetTimeScale() const;
};
