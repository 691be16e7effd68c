#pragma once
// Counts an integer from one value to another with a sine-out tween, reporting each new
// whole number once (the money display, stat labels).
#include "engine/tween/Tween.h"

#include <functional>
#include <memory>

namespace engine {
class TweenManager;
}

namespace game {

class IntIncreaser {
public:
    using NumberChange = std::function<void(int)>;
    // Uses the scene's tween manager (the current runtime's); reports nothing without one.
    static std::unique_ptr<IntIncreaser> Increase(int startNumber, int targetNumber, NumberChange OnNumberChange,
                                                  float duration);
    static std::unique_ptr<IntIncreaser> Increase(engine::TweenManager& tweens, int startNumber, int targetNumber,
                                                  NumberChange OnNumberChange, float duration);
    ~IntIncreaser() { StopIncrease(); }
    void StopIncrease() { _increaserTween.Kill(); }
    bool IsRunning() const { return _increaserTween.IsActive(); }

private:
    void Start(engine::TweenManager& tweens, int startNumber, int targetNumber, NumberChange onChange, float duration);
    engine::Tween _increaserTween;
    std::shared_ptr<int> _lastReported;
};

} // namespace game
