/*
 * Runs a tween of progress from 0 to 1 and turns it into whole numbers passed to a callback. Both
 * Increase overloads hand back an owner whose destructor kills the tween, so the caller must keep
 * it for as long as the count should run.
 */
#include "game/ui/IntIncreaser.h"

#include "engine/tween/TweenSystem.h"
#include "game/core/Singleton.h"

#include <cmath>

namespace game {

std::unique_ptr<IntIncreaser> IntIncreaser::Increase(int startNumber, int targetNumber, NumberChange OnNumberChange,
                                                     float duration) {
    auto increaser = std::unique_ptr<IntIncreaser>(new IntIncreaser());
    // With no runtime the result is an idle object, not null.
    if (engine::Runtime* runtime = engine::Runtime::Current())
        increaser->Start(engine::TweenSystem::Of(*runtime), startNumber, targetNumber, std::move(OnNumberChange),
                         duration);
    return increaser;
}

std::unique_ptr<IntIncreaser> IntIncreaser::Increase(engine::TweenManager& tweens, int startNumber, int targetNumber,
                                                     NumberChange OnNumberChange, float duration) {
    auto increaser = std::unique_ptr<IntIncreaser>(new IntIncreaser());
    increaser->Start(tweens, startNumber, targetNumber, std::move(OnNumberChange), duration);
    return increaser;
}

void IntIncreaser::Start(engine::TweenManager& tweens, int startNumber, int targetNumber, NumberChange onChange,
                         float duration) {
    _increaserTween.Kill();
    // Equal numbers start no tween, so the callback is not called at all.
    if (startNumber == targetNumber) return;
    // Starting at 0 means a count from 0 does not report that first 0.
    _lastReported = std::make_shared<int>(0);
    auto last = _lastReported;
    _increaserTween = tweens
                          // Eased progress 0 .. 1, so large balances count without float rounding.
                          .Float(0.0f, 1.0f, duration,
                                 [last, startNumber, targetNumber, onChange = std::move(onChange)](float t) {
                                     // From 10 to 13 at t = 0.5 this is 11.5, which rounds to 12.
                                     // Working in double also keeps the subtraction from
                                     // overflowing int.
                                     const double value = startNumber + (double(targetNumber) - startNumber) * t;
                                     const int now = static_cast<int>(std::llround(value));
                                     if (now == *last) return;
                                     *last = now;
                                     if (onChange) onChange(now);
                                 })
                          .SetEase(engine::Ease::OutSine);
}

} // namespace game
