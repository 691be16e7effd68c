/*
 * Counts a text element from one whole number to another by tweening a 0 to 1 fraction and
 * rewriting the text at each step.
 */
#include "engine/core/Runtime.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/TextElement.h"
#include "game/ui/StringUtility.h"

#include <cmath>

namespace game {

engine::Tween Extensions::SetTextWithTween(engine::TextElement* textElement, int startValue, int endValue,
                                           float duration, const std::string& textStartW,
                                           const std::string& textEndW) {
    if (!textElement) return {};
    engine::Ref<engine::TextElement> text(textElement);
    return engine::TweenSystem::Of(textElement->GetRuntime())
        .Float(0.0f, 1.0f, duration,
               [text, startValue, endValue, textStartW, textEndW](float t) {
                   if (!text) return;
                   // The difference is taken in double so that far-apart ints can't overflow; from
                   // 10 to 20 at t = 0.25 the sum is 12.5 and llround gives 13.
                   const auto value = static_cast<long long>(std::llround(startValue + (double(endValue) - startValue) * t));
                   text->SetText(textStartW + std::to_string(value) + textEndW);
               })
        .SetEase(engine::Ease::OutSine)
        .SetLink(textElement->WeakSelf());
}

} // namespace game
