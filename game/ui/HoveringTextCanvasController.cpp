/*
 * Shows a message by running one coroutine that slides the text from the origin to TargetPosition,
 * fades it and its shadow, then switches the canvas off. PlayAnimation sets the texts and restarts
 * that coroutine. The shadow's own alpha is saved beforehand because the fade overwrites it.
 */
#include "game/ui/HoveringTextCanvasController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextElement.h"

#include <algorithm>
#include <glm/glm.hpp>

namespace game {

void HoveringTextCanvasController::Awake() {
    if (!Instance) Instance = this;
}

void HoveringTextCanvasController::Start() {
    if (HoveringTextShadow && !_shadowAlphaRead) {
        _shadowAlpha = HoveringTextShadow->Alpha();
        _shadowAlphaRead = true;
    }
}

void HoveringTextCanvasController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void HoveringTextCanvasController::PlayAnimation(const std::string& text) {
    // Covers a call that comes before Start. The flag keeps the value from being read again after
    // a fade, when it would be 0.
    if (HoveringTextShadow && !_shadowAlphaRead) {
        _shadowAlpha = HoveringTextShadow->Alpha();
        _shadowAlphaRead = true;
    }
    // Without this, two coroutines would move and fade the same text.
    StopRoutine(_animation);
    if (HoveringText) HoveringText->SetText(text);
    if (HoveringTextShadow) HoveringTextShadow->SetText(text);
    _animation = StartRoutine(Animation());
}

engine::Routine HoveringTextCanvasController::Animation() {
    engine::Transform& transform = GetTransform();
    // An interrupted run can leave the text part way up and half faded, so position and alphas are
    // reset.
    transform.SetLocalPosition(glm::vec3(0.0f));
    if (HoveringText) HoveringText->SetAlpha(1.0f);
    if (HoveringTextShadow) HoveringTextShadow->SetAlpha(_shadowAlpha);
    if (ParentCanvas) ParentCanvas->SetEnabled(true);
    float elapsed = 0.0f;
    float fadeTimer = 0.0f;
    bool first = true;
    while (true) {
        const float dt = GetRuntime().GetTime().DeltaTime();
        if (!first) {
            if (elapsed > Duration) {
                if (ParentCanvas) ParentCanvas->SetEnabled(false);
                if (HoveringText) HoveringText->SetAlpha(0.0f);
                if (HoveringTextShadow) HoveringTextShadow->SetAlpha(0.0f);
                co_return;
            }
            if (elapsed >= FadeDelay && fadeTimer <= TransparencyDuration) {
                // At fadeTimer 0.75 the text alpha is 0.5 and the shadow gets 0.5 / 3, about 0.17,
                // capped at its saved alpha.
                const float alpha = glm::mix(1.0f, 0.0f, fadeTimer / TransparencyDuration);
                if (HoveringText) HoveringText->SetAlpha(alpha);
                if (HoveringTextShadow) HoveringTextShadow->SetAlpha(std::clamp(alpha / 3.0f, 0.0f, _shadowAlpha));
                fadeTimer += dt;
            }
        }
        first = false;
        transform.SetLocalPosition(glm::mix(glm::vec3(0.0f), TargetPosition, std::clamp(elapsed / Duration, 0.0f, 1.0f)));
        elapsed += dt;
        co_await engine::NextFrame{};
    }
}

} // namespace game
