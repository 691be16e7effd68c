#pragma once
// Named easing functions. The numeric values match the ease enumeration the game's data
// assets were authored with, so stored values keep their meaning.
#include <optional>
#include <string_view>

namespace engine {

enum class Ease : int {
    Unset = 0, // "use the default": OutQuad for tweeners, Linear for sequences
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InElastic = 23,
    OutElastic = 24,
    InOutElastic = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InBounce = 29,
    OutBounce = 30,
    InOutBounce = 31,
    // Flash eases: the overshoot is the number of flashes (whole numbers; an even count ends
    // on the start value). The period weights the flashes (0 = none, >0 fade out, <0 fade in).
    Flash = 32,
    InFlash = 33,
    OutFlash = 34,
    InOutFlash = 35,
};

// Overshoot of Back eases and amplitude of Elastic eases when none is given.
inline constexpr float DEFAULT_EASE_OVERSHOOT = 1.70158f;
// Period of Elastic eases; 0 picks 0.3 of the duration (0.45 for InOut).
inline constexpr float DEFAULT_EASE_PERIOD = 0.0f;

// Eased fraction for a time fraction t in [0, 1]. Back and Elastic leave [0, 1] in between
// but every ease except the Flash family with an even flash count gives 0 at 0 and 1 at 1.
float EvaluateEase(Ease ease, float t, float overshoot = DEFAULT_EASE_OVERSHOOT,
                   float period = DEFAULT_EASE_PERIOD);

bool IsFlashEase(Ease ease);

// "OutQuad", "outQuad", "OUT_QUAD" and "outquad" all name OutQuad; nullopt for unknown names.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

} // namespace engine
