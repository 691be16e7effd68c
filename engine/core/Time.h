#pragma once
// Frame and physics time as the game reads it. Seconds throughout. Scaled time stops under
// a time scale of 0; unscaled and real time do not. Inside a fixed step DeltaTime() is the
// fixed step, as the game's engine does.
#include <chrono>

namespace engine {

class Time {
public:
    float DeltaTime() const { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
    float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    float FixedDeltaTime() const { return _fixedDeltaTime; }
    float TimeScale() const { return _timeScale; }
    float MaximumDeltaTime() const { return _maximumDeltaTime; }
    double ScaledTime() const { return _inFixedStep ? _fixedTime : _scaledTime; } // "time"
    double UnscaledTime() const { return _unscaledTime; }
    double FixedTime() const { return _fixedTime; }
    double RealtimeSinceStartup() const { return _realTime; }
    long long FrameCount() const { return _frameCount; }
    long long FixedStepCount() const { return _fixedStepCount; } // completed physics steps
    bool InFixedStep() const { return _inFixedStep; }
    std::chrono::system_clock::time_point WallClock() const { return std::chrono::system_clock::now(); }

    // Negative values are ignored; a change is seen from the next frame on.
    void SetTimeScale(float scale) {
        if (scale >= 0.0f) _pendingTimeScale = scale;
    }
    void SetFixedDeltaTime(float seconds) {
        if (seconds > 0.0f) _fixedDeltaTime = seconds;
    }
    void SetMaximumDeltaTime(float seconds) {
        if (seconds > 0.0f) _maximumDeltaTime = seconds;
    }

private:
    friend class Runtime;

    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    float _fixedDeltaTime = 0.02f;
    float _maximumDeltaTime = 1.0f / 3.0f;
    float _timeScale = 1.0f;
    float _pendingTimeScale = 1.0f;
    double _scaledTime = 0.0;
    double _unscaledTime = 0.0;
    double _fixedTime = 0.0;
    double _realTime = 0.0;
    double _fixedAccumulator = 0.0;
    long long _frameCount = 0;
    long long _fixedStepCount = 0;
    bool _inFixedStep = false;
};

} // namespace engine
