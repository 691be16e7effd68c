/*
 * Fades the banner's backdrop in and out through the alpha of a canvas group. Awake finds or adds
 * that group and starts it transparent; Show and Hide then share one tween.
 */
#include "game/ads/BannerController.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

namespace game {

void BannerController::Awake() {
    Instance = this;
    engine::GameObject& object = GetGameObject();
    _canvasGroup = object.GetComponent<engine::CanvasGroup>();
    if (!_canvasGroup) _canvasGroup = object.AddComponent<engine::CanvasGroup>();
    _canvas = object.GetComponent<engine::Canvas>();
    if (_canvas) _canvas->SetEnabled(true);
    _canvasGroup->SetAlpha(0.0f);
    _canvasGroup->SetBlocksRaycasts(false); // the service's banner takes the touches, not its backdrop
    if (BannerBackground) {
        glm::vec2 size = BannerBackground->SizeDelta();
        // Added once per Awake: a size delta of 100 becomes 105.
        size.y += ANDROID_EXTRA_HEIGHT;
        BannerBackground->SetSizeDelta(size);
    }
}

void BannerController::OnDestroy() {
    _fade.Kill();
    if (Instance.Get() == this) Instance = nullptr;
}

void BannerController::Show() { FadeTo(1.0f); }

void BannerController::Hide() { FadeTo(0.0f); }

// True during both fades as well: a backdrop at alpha 0.2 on its way out still counts as shown.
bool BannerController::IsShown() const { return _canvasGroup && _canvasGroup->Alpha() > 0.0f; }

void BannerController::FadeTo(float alpha) {
    if (!_canvasGroup) return;
    // The running fade has to go first, or a quick Show then Hide would leave two tweens writing
    // the same alpha.
    _fade.Kill();
    _fade = engine::DOFade(engine::TweenSystem::Of(GetRuntime()), *_canvasGroup, alpha, AnimationDuration)
                .SetLink(WeakSelf());
}

} // namespace game
