#pragma once
// A subsystem the runtime owns and calls at fixed points of the frame (physics world,
// renderer, UI, audio mixer, tween manager). Systems run in the order they were added.
namespace engine {

class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;
    virtual void OnFixedStep(float /*dt*/) {} // after all FixedUpdates of the step
    virtual void OnFrameUpdate() {}           // after all Updates and routines
    virtual void OnLateUpdate() {}            // after all LateUpdates
    virtual void OnFrameEnd() {}              // after end-of-frame destruction, before drawing
    virtual void UnloadUnusedAssets() {}      // drop what can be rebuilt on demand (low memory)
};

} // namespace engine
