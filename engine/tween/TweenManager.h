#pragma once
// Owns every running tween and advances them. The runtime owns one manager and calls
// Update(Normal, ...) after the frame's Updates, Update(Late, ...) after LateUpdates and
// Update(Fixed, ...) in each physics step; tweens that ignore the time scale take the
// unscaled time of that call.
//
// During Update a killed tween is only marked inactive; the loop drops it at the end, so
// callbacks may kill or create tweens freely. Tweens created during an Update call first
// advance in the next call.
#include "engine/tween/SequenceCore.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenerCore.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class TweenManager {
  public:
    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void Update(UpdateType type, float scaledDt, float unscaledDt);

    // Tweens the value behind getter/setter to `end` over `seconds` (ease OutQuad). The value
    // type is the getter's return type: float, int, glm::vec2/3/4 (colours are vec4) or
    // glm::quat.
    template <class Getter, class Setter>
    Tween To(Getter getter, Setter setter, std::decay_t<std::invoke_result_t<Getter&>> end, float seconds) {
        using T = std::decay_t<std::invoke_result_t<Getter&>>;
        auto core =
            std::make_shared<detail::TweenerCore<T>>(std::move(getter), std::move(setter), end, seconds);
        Register(core);
        return Tween(core);
    }

    // A tweener with a hook that may adjust the end value once the start is known.
    template <class T>
    Tween ToWithStartHook(std::function<T()> getter, std::function<void(const T&)> setter, const T& end,
                          float seconds, typename detail::TweenerCore<T>::StartHook hook) {
        auto core =
            std::make_shared<detail::TweenerCore<T>>(std::move(getter), std::move(setter), end, seconds);
        core->SetStartHook(std::move(hook));
        Register(core);
        return Tween(core);
    }

    // A value from `from` to `to`, reported to onUpdate each step.
    Tween Float(float from, float to, float seconds, std::function<void(float)> onUpdate);
    Sequence CreateSequence();
    // Calls `callback` after `seconds`. Like the library the game was written for, a delayed
    // call ignores the time scale unless told otherwise.
    Tween DelayedCall(float seconds, TweenCallback callback, bool ignoreTimeScale = true);

    // By target (see Tween::SetTarget) or id; nested tweens are left to their sequence.
    // Each returns how many tweens it touched.
    int Kill(const void* target, bool complete = false);
    int KillById(std::string_view id, bool complete = false);
    int Pause(const void* target);
    int Play(const void* target);
    int Complete(const void* target);
    int KillAll(bool complete = false);
    bool IsTweening(const void* target) const;
    // Live top-level tweens (nested ones count through their sequence).
    size_t ActiveCount() const;

  private:
    void Register(std::shared_ptr<detail::TweenCore> core);
    template <class Fn> int ForEachTopLevel(Fn fn);
    void Compact();

    std::vector<std::shared_ptr<detail::TweenCore>> _tweens; // creation order
    bool _updating = false;
};

} // namespace engine
