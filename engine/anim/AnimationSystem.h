#pragma once
// Advances every enabled Animator once per frame, after all Updates and before
// LateUpdate, as the game's engine animates: game code sets triggers in Update
// and may adjust joints in LateUpdate. Add it at start-up:
//   runtime.AddSystem<AnimationSystem>(runtime);
#include "engine/core/RuntimeSystem.h"

#include <cstddef>
#include <vector>

namespace engine {

class Animator;
class Runtime;

class AnimationSystem : public RuntimeSystem {
  public:
    explicit AnimationSystem(Runtime& runtime) : _runtime(runtime) {}

    void Register(Animator& animator);
    void Unregister(Animator& animator);
    size_t Count() const;

    void OnFrameUpdate() override;

  private:
    Runtime& _runtime;
    std::vector<Animator*> _animators; // registration order; null while unregistered during a pass
    bool _ticking = false;
};

} // namespace engine
