#pragma once
// Tween shortcuts for user-interface values, in the style of the transform shortcuts
// (engine/tween/TransformTweens.h). Each tween targets its component, so
// `tweens.Kill(&canvasGroup)` stops every tween on that group, and is linked to it: once the
// component is destroyed the tween dies without touching it.
//
//   DOFade(TweenSystem::Of(runtime), group, 0.0f, 0.3f).OnComplete([this] { ... });
//   DOFillAmount(tweens, image, 1.0f, 0.15f).SetEase(Ease::Linear);
#include "engine/tween/Tween.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class TweenManager;

Tween DOFade(TweenManager& tweens, CanvasGroup& group, float endAlpha, float seconds);
// The alpha of a graphic's colour (images and text elements alike).
Tween DOFade(TweenManager& tweens, Graphic& graphic, float endAlpha, float seconds);
Tween DOColor(TweenManager& tweens, Graphic& graphic, const glm::vec4& endColor, float seconds);
Tween DOFillAmount(TweenManager& tweens, Image& image, float endFill, float seconds);
Tween DOSizeDelta(TweenManager& tweens, RectTransform& rect, glm::vec2 endSize, float seconds);
Tween DOAnchorPos(TweenManager& tweens, RectTransform& rect, glm::vec2 endPosition, float seconds);
Tween DOAnchorPosX(TweenManager& tweens, RectTransform& rect, float endX, float seconds);
Tween DOAnchorPosY(TweenManager& tweens, RectTransform& rect, float endY, float seconds);

} // namespace engine
