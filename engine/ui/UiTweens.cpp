/*
 * Each shortcut hands Make an end value and two lambdas, one reading the property and one writing
 * it. Make wraps both around a handle to the component, creates the tween on the caller's manager
 * and binds its lifetime to the component, then returns it for further chaining. Values go through
 * the component's own setters, so whatever a setter does on a change also happens on each tween
 * step.
 */
#include "engine/ui/UiTweens.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

namespace {

// The getter and setter reach the component through a handle: the link kills the tween
// before they could run on a destroyed component, the handle is the second guard.
template <typename T, typename V, typename Get, typename Set>
Tween Make(TweenManager& tweens, T& component, V end, float seconds, Get get, Set set) {
    Ref<T> ref(&component);
    // With the component gone, the getter yields V{} (0 for a float) and the setter does nothing.
    Tween tween = tweens.To([ref, get]() -> V { return ref ? get(*ref.Get()) : V{}; },
                            [ref, set](const V& v) {
                                if (T* c = ref.Get()) set(*c, v);
                            },
                            end, seconds);
    // The link is weak, so a running tween does not keep its component alive.
    tween.SetLink(std::weak_ptr<const void>(component.WeakSelf()));
    tween.SetTarget(&component);
    return tween;
}

} // namespace

Tween DOFade(TweenManager& tweens, CanvasGroup& group, float endAlpha, float seconds) {
    return Make(
        tweens, group, endAlpha, seconds, [](CanvasGroup& g) { return g.Alpha(); },
        [](CanvasGroup& g, float a) { g.SetAlpha(a); });
}

Tween DOFade(TweenManager& tweens, Graphic& graphic, float endAlpha, float seconds) {
    return Make(
        tweens, graphic, endAlpha, seconds, [](Graphic& g) { return g.Alpha(); },
        [](Graphic& g, float a) { g.SetAlpha(a); });
}

// Writes all four channels, so a DOFade running on the same graphic competes with it for the
// alpha.
Tween DOColor(TweenManager& tweens, Graphic& graphic, const glm::vec4& endColor, float seconds) {
    return Make(
        tweens, graphic, endColor, seconds, [](Graphic& g) { return g.Color(); },
        [](Graphic& g, const glm::vec4& c) { g.SetColor(c); });
}

Tween DOFillAmount(TweenManager& tweens, Image& image, float endFill, float seconds) {
    // Only the end is clamped: 1.4 becomes 1 and -0.2 becomes 0.
    return Make(
        tweens, image, std::clamp(endFill, 0.0f, 1.0f), seconds, [](Image& i) { return i.FillAmount(); },
        [](Image& i, float f) { i.SetFillAmount(f); });
}

Tween DOSizeDelta(TweenManager& tweens, RectTransform& rect, glm::vec2 endSize, float seconds) {
    return Make(
        tweens, rect, endSize, seconds, [](RectTransform& r) { return r.SizeDelta(); },
        [](RectTransform& r, const glm::vec2& s) { r.SetSizeDelta(s); });
}

Tween DOAnchorPos(TweenManager& tweens, RectTransform& rect, glm::vec2 endPosition, float seconds) {
    return Make(
        tweens, rect, endPosition, seconds, [](RectTransform& r) { return r.AnchoredPosition(); },
        [](RectTransform& r, const glm::vec2& p) { r.SetAnchoredPosition(p); });
}

// The setter reads y afresh on each step. If y moves from 40 to 60 meanwhile, the next step writes
// {x, 60}, so this can run beside DOAnchorPosY on one rect; DOAnchorPos writes both coordinates
// and would compete.
Tween DOAnchorPosX(TweenManager& tweens, RectTransform& rect, float endX, float seconds) {
    return Make(
        tweens, rect, endX, seconds, [](RectTransform& r) { return r.AnchoredPosition().x; },
        [](RectTransform& r, float x) { r.SetAnchoredPosition({x, r.AnchoredPosition().y}); });
}

Tween DOAnchorPosY(TweenManager& tweens, RectTransform& rect, float endY, float seconds) {
    return Make(
        tweens, rect, endY, seconds, [](RectTransform& r) { return r.AnchoredPosition().y; },
        [](RectTransform& r, float y) { r.SetAnchoredPosition({r.AnchoredPosition().x, y}); });
}

} // namespace engine
