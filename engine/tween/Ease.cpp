/*
 * Maps progress t to an eased value for each Ease, and translates between eases and their names.
 * EvaluateEase settles the end points first, then computes the curve in one switch, with helpers
 * for the bounce, elastic and flash families. Flash eases take their own route because they run
 * back and forth and need not finish at 1. Name lookups in both directions use one table, and text
 * is folded before it is compared.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace engine {
namespace {

constexpr float PI = 3.14159265358979f;
constexpr float HALF_PI = PI * 0.5f;
constexpr float TWO_PI = PI * 2.0f;

float OutBounce(float t) {
    if (t < 1.0f / 2.75f)
        return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float InBounce(float t) {
    // The out curve turned around in both time and value.
    return 1.0f - OutBounce(1.0f - t);
}

// Elastic phase shift for an amplitude a and period p (both in units of the duration).
float ElasticShift(float& a, float p) {
    // The amplitude is changed in the caller too, as asin needs 1 / a to be at most 1. For a = 1
    // the general formula gives the same p / 4. The shift makes a * sin(-s * TWO_PI / p) equal -1,
    // so OutElastic starts at 0.
    if (a < 1.0f) {
        a = 1.0f;
        return p / 4.0f;
    }
    return p / TWO_PI * std::asin(1.0f / a);
}

// Flash eases cut the duration into `flashes` steps that run alternately forwards and
// backwards; `shape` eases each step.
template <class Shape> float FlashEase(float t, float flashes, float period, Shape shape) {
    // With 4 flashes and t = 0.3, the step is 2 and t becomes 0.05 within it; being even, it runs
    // backwards, so shape gets 0.8. At t = 0 the step is 0, which counts as even, and the two
    // shifts cancel so that shape gets 0. An even count therefore ends at 0 and an odd one at 1.
    const int step = static_cast<int>(std::ceil(t * flashes)); // 1 .. flashes
    const float stepDuration = 1.0f / flashes;
    t -= stepDuration * static_cast<float>(step - 1);
    const float dir = (step % 2 != 0) ? 1.0f : -1.0f;
    if (dir < 0)
        t -= stepDuration;
    float res = shape(t * dir / stepDuration);
    // Optional weighting of the steps by the period.
    float weighted = 0.0f;
    float finalDecimals = 0.0f;
    // A positive period weakens later steps: with 4 flashes the weights are 0.75, 0.5, 0.25 and 0.
    // The caller passes a whole count, so finalDecimals starts at 0 for an even count and at 1 for
    // an odd one. The odd case then adds step / flashes, which lifts the result towards 1.
    if (period > 0) {
        const float truncated = std::trunc(flashes);
        finalDecimals = flashes - truncated;
        if (std::fmod(truncated, 2.0f) > 0)
            finalDecimals = 1.0f - finalDecimals;
        finalDecimals = finalDecimals * static_cast<float>(step) / flashes;
        weighted = res * (flashes - static_cast<float>(step)) / flashes;
    } else if (period < 0) {
        // A negative period does the reverse and strengthens later steps: 0.25, 0.5, 0.75 and 1
        // with 4 flashes.
        period = -period;
        weighted = res * static_cast<float>(step) / flashes;
    }
    // The period sets how much of the weighting applies: 0 leaves res as it was, and 1 uses the
    // weighted value in full.
    res += (weighted - res) * period + finalDecimals;
    return res > 1.0f ? 1.0f : res;
}

struct EaseNameEntry {
    Ease ease;
    std::string_view name;
};

// A new Ease needs a row here and a larger array size; without a row its name cannot be parsed and
// EaseName reports it as "Unset".
constexpr std::array<EaseNameEntry, 36> EASE_NAMES{{
    {Ease::Unset, "Unset"},           {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},         {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},   {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},       {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},       {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InQuart, "InQuart"},
    {Ease::OutQuart, "OutQuart"},     {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"},       {Ease::OutQuint, "OutQuint"},
    {Ease::InOutQuint, "InOutQuint"}, {Ease::InExpo, "InExpo"},
    {Ease::OutExpo, "OutExpo"},       {Ease::InOutExpo, "InOutExpo"},
    {Ease::InCirc, "InCirc"},         {Ease::OutCirc, "OutCirc"},
    {Ease::InOutCirc, "InOutCirc"},   {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"}, {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBack, "InBack"},         {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},   {Ease::InBounce, "InBounce"},
    {Ease::OutBounce, "OutBounce"},   {Ease::InOutBounce, "InOutBounce"},
    {Ease::Flash, "Flash"},           {Ease::InFlash, "InFlash"},
    {Ease::OutFlash, "OutFlash"},     {Ease::InOutFlash, "InOutFlash"},
}};

// "In_Out-Quad" and "in out quad" both become "inoutquad". The cast to unsigned char is needed
// because tolower is undefined for negative values other than EOF.
std::string Fold(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '_' || c == '-' || c == ' ')
            continue;
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

} // namespace

bool IsFlashEase(Ease ease) {
    return ease == Ease::Flash || ease == Ease::InFlash || ease == Ease::OutFlash || ease == Ease::InOutFlash;
}

// The meaning of overshoot depends on the ease: amplitude for elastic, pull-back for back, number
// of flashes for flash. Elastic and flash also read period; the rest ignore it.
float EvaluateEase(Ease ease, float t, float overshoot, float period) {
    // The exact ends are fixed here because some formulas miss them: InExpo at 0 would give 2^-10,
    // about 0.001. It also keeps the square roots of the circular eases away from negative input.
    if (t <= 0.0f && !IsFlashEase(ease))
        return 0.0f;
    if (t >= 1.0f && !IsFlashEase(ease))
        return 1.0f;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * HALF_PI);
    case Ease::OutSine:
        return std::sin(t * HALF_PI);
    case Ease::InOutSine:
        return -0.5f * (std::cos(PI * t) - 1.0f);
    case Ease::InQuad:
        return t * t;
    // An ease left unset behaves as OutQuad.
    case Ease::Unset:
    case Ease::OutQuad:
        return -t * (t - 2.0f);
    // The InOut eases double t and use one formula for each half. Here t = 0.75 becomes 1.5, then
    // 0.5, and gives 0.875.
    case Ease::InOutQuad:
        t *= 2.0f;
        if (t < 1.0f)
            return 0.5f * t * t;
        t -= 1.0f;
        return -0.5f * (t * (t - 2.0f) - 1.0f);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        t -= 1.0f;
        return t * t * t + 1.0f;
    case Ease::InOutCubic:
        t *= 2.0f;
        if (t < 1.0f)
            return 0.5f * t * t * t;
        t -= 2.0f;
        return 0.5f * (t * t * t + 2.0f);
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart:
        t -= 1.0f;
        // An even power loses the sign of t - 1, so the result is negated; the cubic and quintic
        // versions add 1 instead.
        return -(t * t * t * t - 1.0f);
    case Ease::InOutQuart:
        t *= 2.0f;
        if (t < 1.0f)
            return 0.5f * t * t * t * t;
        t -= 2.0f;
        return -0.5f * (t * t * t * t - 2.0f);
    case Ease::InQuint:
        return t * t * t * t * t;
    case Ease::OutQuint:
        t -= 1.0f;
        return t * t * t * t * t + 1.0f;
    case Ease::InOutQuint:
        t *= 2.0f;
        if (t < 1.0f)
            return 0.5f * t * t * t * t * t;
        t -= 2.0f;
        return 0.5f * (t * t * t * t * t + 2.0f);
    case Ease::InExpo:
        return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
        return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        t *= 2.0f;
        if (t < 1.0f)
            return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
        return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (t - 1.0f)));
    case Ease::InCirc:
        return -(std::sqrt(1.0f - t * t) - 1.0f);
    case Ease::OutCirc:
        t -= 1.0f;
        return std::sqrt(1.0f - t * t);
    case Ease::InOutCirc:
        t *= 2.0f;
        if (t < 1.0f)
            return -0.5f * (std::sqrt(1.0f - t * t) - 1.0f);
        t -= 2.0f;
        return 0.5f * (std::sqrt(1.0f - t * t) + 1.0f);
    case Ease::InElastic: {
        // A period of exactly 0 selects the default.
        const float p = period == 0.0f ? 0.3f : period;
        float a = overshoot;
        const float s = ElasticShift(a, p);
        t -= 1.0f;
        return -(a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * TWO_PI / p));
    }
    case Ease::OutElastic: {
        const float p = period == 0.0f ? 0.3f : period;
        float a = overshoot;
        const float s = ElasticShift(a, p);
        return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * TWO_PI / p) + 1.0f;
    }
    case Ease::InOutElastic: {
        const float p = period == 0.0f ? 0.3f * 1.5f : period;
        float a = overshoot;
        const float s = ElasticShift(a, p);
        // t now runs from -1 to 1. The swing grows in the first half and dies away in the second,
        // and both halves give 0.5 at the middle.
        t = t * 2.0f - 1.0f;
        if (t < 0.0f)
            return -0.5f * (a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * TWO_PI / p));
        return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * TWO_PI / p) * 0.5f + 1.0f;
    }
    case Ease::InBack:
        // Dips below 0 while t is less than overshoot / (overshoot + 1). With overshoot 1, t =
        // 0.25 gives 0.0625 * -0.5 = -0.03125; with overshoot 0 this is plain InCubic.
        return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack:
        t -= 1.0f;
        return t * t * ((overshoot + 1.0f) * t + overshoot) + 1.0f;
    case Ease::InOutBack: {
        const float s = overshoot * 1.525f;
        t *= 2.0f;
        if (t < 1.0f)
            return 0.5f * (t * t * ((s + 1.0f) * t - s));
        t -= 2.0f;
        return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
    }
    case Ease::InBounce:
        return InBounce(t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        // Each half plays a whole bounce curve at double speed and half height, and they meet at
        // 0.5.
        if (t < 0.5f)
            return InBounce(t * 2.0f) * 0.5f;
        return OutBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash: {
        // The flash count is a whole number, at least one.
        const float flashes = std::max(1.0f, std::trunc(overshoot));
        // Flash eases skipped the early returns above, so t is limited here; beyond 1 the step
        // number would exceed the flash count.
        t = std::clamp(t, 0.0f, 1.0f);
        switch (ease) {
        case Ease::InFlash:
            return FlashEase(t, flashes, period, [](float x) { return x * x; });
        case Ease::OutFlash:
            return FlashEase(t, flashes, period, [](float x) { return -x * (x - 2.0f); });
        case Ease::InOutFlash:
            return FlashEase(t, flashes, period, [](float x) {
                x *= 2.0f;
                if (x < 1.0f)
                    return 0.5f * x * x;
                x -= 1.0f;
                return -0.5f * (x * (x - 2.0f) - 1.0f);
            });
        default:
            return FlashEase(t, flashes, period, [](float x) { return x; });
        }
    }
    }
    // Reached for a value that is not an enumerator, which is treated as linear.
    return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
    const std::string folded = Fold(name);
    for (const auto& entry : EASE_NAMES) {
        // Both sides are folded, so the table can keep the spelling that EaseName returns. An
        // empty name matches no row and gives nullopt.
        if (Fold(entry.name) == folded)
            return entry.ease;
    }
    return std::nullopt;
}

std::string_view EaseName(Ease ease) {
    for (const auto& entry : EASE_NAMES) {
        if (entry.ease == ease)
            return entry.name;
    }
    return "Unset";
}

} // namespace engine
