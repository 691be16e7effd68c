#pragma once
// A tween of one value through a getter and a setter. The getter is read once, when the
// tween starts (after its delay); the setter is called on every step.
#include "engine/tween/TweenCore.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <functional>
#include <type_traits>

namespace engine {

// How a value type interpolates. `cycles` is the number of whole changes already added by
// Incremental loops; `f` the eased fraction (Back and Elastic leave [0, 1]).
template <class T> struct TweenValueTraits {
    static T Add(const T& a, const T& b) { return a + b; }
    static T Evaluate(const T& start, const T& change, int cycles, float f) {
        return start + change * (static_cast<float>(cycles) + f);
    }
    static T Change(const T& start, const T& end) { return end - start; }
};

template <> struct TweenValueTraits<int> {
    static int Add(int a, int b) { return a + b; }
    // Rounds half to even, as the counters the game was written against do.
    static int Evaluate(int start, int change, int cycles, float f) {
        const double v =
            static_cast<double>(start) + static_cast<double>(change) * (cycles + static_cast<double>(f));
        return static_cast<int>(std::nearbyint(v));
    }
    static int Change(int start, int end) { return end - start; }
};

template <> struct TweenValueTraits<glm::quat> {
    // Relative rotations apply in local space: end = start * offset.
    static glm::quat Add(const glm::quat& a, const glm::quat& b) { return a * b; }
    // `change` holds the end rotation; Incremental is treated as Restart for rotations
    // given as quaternions (Euler rotation tweens support it).
    static glm::quat Evaluate(const glm::quat& start, const glm::quat& end, int, float f) {
        return glm::slerp(start, end, f);
    }
    static glm::quat Change(const glm::quat&, const glm::quat& end) { return end; }
};

namespace detail {

template <class T> class TweenerCore final : public TweenCore {
  public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    // Optional hook run at start-up with (start, end) before the change is computed; the
    // Euler rotation tweens use it to take the short way round.
    using StartHook = std::function<void(const T& start, T& end)>;

    TweenerCore(Getter getter, Setter setter, const T& end, float seconds)
        : _getter(std::move(getter)), _setter(std::move(setter)), _endGiven(end) {
        duration = seconds < 0.0f ? 0.0f : seconds;
    }

    void SetStartHook(StartHook hook) { _startHook = std::move(hook); }

    // Turns the tween into a From tween: the target jumps to `from` at once and tweens back
    // to its current value.
    void MakeFrom(bool isRelative) override {
        if (!TimingEditable() || !_getter || !_setter)
            return;
        const T current = _getter();
        const T from = isRelative ? TweenValueTraits<T>::Add(current, _endGiven) : _endGiven;
        _isFrom = true;
        _fromStart = from;
        _endGiven = current;
        relative = false;
        if (!LinkExpired())
            _setter(from);
    }

    void ReleaseResources() override {
        TweenCore::ReleaseResources();
        _getter = nullptr;
        _setter = nullptr;
        _startHook = nullptr;
    }

  protected:
    bool Startup() override {
        if (!_getter || !_setter || LinkExpired())
            return false;
        _start = _isFrom ? _fromStart : _getter();
        T end = (relative && !_isFrom) ? TweenValueTraits<T>::Add(_start, _endGiven) : _endGiven;
        // The hook adjusts absolute targets only: a relative end is meant as given.
        if (_startHook && !relative)
            _startHook(_start, end);
        _change = TweenValueTraits<T>::Change(_start, end);
        return true;
    }

    void Apply(int, float, int cycle, float pos, bool) override {
        // A callback of this very move may have destroyed the linked object.
        if (LinkExpired()) {
            MarkKilled(true);
            return;
        }
        const bool backwards = loopType == LoopType::Yoyo && (cycle % 2) != 0;
        float f;
        if (duration > 0.0f) {
            const float t = backwards ? duration - pos : pos;
            f = EaseFraction(t / duration);
        } else {
            f = complete && !backwards ? 1.0f : 0.0f;
        }
        const int cycles = loopType == LoopType::Incremental ? cycle : 0;
        _setter(TweenValueTraits<T>::Evaluate(_start, _change, cycles, f));
    }

  private:
    Getter _getter;
    Setter _setter;
    StartHook _startHook;
    T _endGiven;
    T _start{};
    T _change{};
    T _fromStart{};
    bool _isFrom = false;
};

} // namespace detail
} // namespace engine
