/*
 * Ticks the registered animators once per frame, each with scaled or unscaled delta time as its
 * mode asks. Listeners run inside a tick and may register or unregister animators, so a pass never
 * shortens the list: removed entries become null and are erased when the pass ends.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"

#include <algorithm>

namespace engine {

void AnimationSystem::Register(Animator& animator) {
    // A second entry would tick the animator twice a frame.
    if (std::find(_animators.begin(), _animators.end(), &animator) == _animators.end())
        _animators.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
    const auto it = std::find(_animators.begin(), _animators.end(), &animator);
    if (it == _animators.end())
        return;
    if (_ticking)
        *it = nullptr; // compacted after the pass
    else
        _animators.erase(it);
}

size_t AnimationSystem::Count() const {
    return static_cast<size_t>(
        std::count_if(_animators.begin(), _animators.end(), [](Animator* a) { return a != nullptr; }));
}

void AnimationSystem::OnFrameUpdate() {
    const Time& time = _runtime.GetTime();
    _ticking = true;
    // Animators registered during the pass (an event enabling one) start next frame.
    const size_t count = _animators.size();
    // By index, because Register may grow the vector and invalidate iterators during a tick.
    for (size_t i = 0; i < count; ++i) {
        Animator* animator = _animators[i];
        if (!animator)
            continue;
        animator->Tick(animator->UpdateMode() == AnimatorUpdateMode::UnscaledTime ? time.UnscaledDeltaTime()
                                                                                  : time.DeltaTime());
    }
    _ticking = false;
    std::erase(_animators, nullptr);
}

} // namespace engine
