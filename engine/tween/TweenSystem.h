#pragma once
// The tween manager as a runtime system: normal tweens advance after the frame's Updates,
// late ones after the LateUpdates, physics-time ones in each fixed step.
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class TweenSystem : public RuntimeSystem {
public:
    explicit TweenSystem(Runtime& runtime) : _time(runtime.GetTime()) {}

    TweenManager& Tweens() { return _tweens; }

    void OnFixedStep(float dt) override { _tweens.Update(UpdateType::Fixed, dt, dt); }
    void OnFrameUpdate() override { _tweens.Update(UpdateType::Normal, _time.DeltaTime(), _time.UnscaledDeltaTime()); }
    void OnLateUpdate() override { _tweens.Update(UpdateType::Late, _time.DeltaTime(), _time.UnscaledDeltaTime()); }

    // The runtime's tween manager; components reach it through their runtime.
    static TweenManager& Of(Runtime& runtime) {
        if (auto* system = runtime.GetSystem<TweenSystem>()) return system->Tweens();
        return runtime.AddSystem<TweenSystem>(runtime).Tweens();
    }

private:
    const Time& _time;
    TweenManager _tweens;
};

} // namespace engine
