#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Runtimes alive on this thread, oldest first (tests make several, and not always in order).
thread_local std::vector<Runtime*> t_alive;
} // namespace

Runtime* Runtime::Current() { return t_alive.empty() ? nullptr : t_alive.back(); }

Runtime::Runtime(RuntimeConfig config) : _config(config), _random(config.seed) {
    _scene = std::make_unique<Scene>(*this);
    t_alive.push_back(this);
}

Runtime::~Runtime() {
    // Components unhook from systems in their OnDisable/OnDestroy, so the scene goes first.
    _scene->DestroyAll(); // OnDisable/OnDestroy hooks may still search the scene
    _scene.reset();
    _systems.clear();
    std::erase(t_alive, this);
}

void Runtime::Frame(float deltaSeconds, float realSeconds) {
    _mainThreadQueue.Drain();
    if (_frameStartHook) _frameStartHook(*this);

    _time._timeScale = _time._pendingTimeScale;
    const float unscaled = std::clamp(deltaSeconds, 0.0f, _time._maximumDeltaTime);
    _time._unscaledDeltaTime = unscaled;
    _time._deltaTime = unscaled * _time._timeScale;
    _time._scaledTime += _time._deltaTime;
    _time._unscaledTime += unscaled;
    _time._realTime += std::max(0.0f, realSeconds);
    ++_time._frameCount;

    _scene->RunPendingStarts();
    FixedSteps();

    _scene->RunPendingStarts();
    _scene->UpdateAll();
    _scene->RunPendingStarts(); // objects instantiated during Update start in this frame
    _routines.ResumeAfterUpdate(_time._frameCount);
    for (auto& system : _systems) system->OnFrameUpdate();

    _scene->LateUpdateAll();
    for (auto& system : _systems) system->OnLateUpdate();
    _scene->RunPendingStarts();

    _scene->ProcessDestroyQueue(_time._scaledTime);
    for (auto& system : _systems) system->OnFrameEnd();
}

void Runtime::FixedSteps() {
    const double step = _time._fixedDeltaTime;
    _time._fixedAccumulator += _time._deltaTime;
    // A hitch runs at most maximumDeltaTime worth of steps; the rest of the backlog is dropped.
    const int maxSteps = std::max(1, static_cast<int>(std::ceil(_time._maximumDeltaTime / step - 1e-6)));
    _time._fixedAccumulator = std::min(_time._fixedAccumulator, step * maxSteps);
    int steps = 0;
    while (_time._fixedAccumulator + 1e-9 >= step && steps < maxSteps) {
        _time._fixedAccumulator -= step;
        _time._fixedTime += step;
        _time._inFixedStep = true;
        _scene->FixedUpdateAll();
        for (auto& system : _systems) system->OnFixedStep(static_cast<float>(step));
        ++_time._fixedStepCount;
        _routines.ResumeAfterFixedStep(_time._fixedStepCount);
        _time._inFixedStep = false;
        ++steps;
        _scene->RunPendingStarts();
    }
    if (_time._fixedAccumulator < 0) _time._fixedAccumulator = 0;
}

} // namespace engine
