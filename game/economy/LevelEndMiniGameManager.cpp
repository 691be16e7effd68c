/*
 * Swings a needle and turns its angle into a reward multiplier. StartMiniGame stores the callback
 * and starts an endless swing. From the second LateUpdate on, each frame passes the needle's angle
 * to the label manager, which restyles the labels and picks the multiplier for the callback.
 * Stopping, or disabling the component, freezes the needle and drops the callback.
 */
#include "game/economy/LevelEndMiniGameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextElement.h"
#include "engine/ui/UiTweens.h"

#include <cmath>

namespace game {

void WinUiMultiplierController::Start() {
    if (!Tmp) Tmp = GetGameObject().GetComponent<engine::TextElement>();
    DeActiveText();
}

void WinUiMultiplierController::Animate(float scale, const glm::vec4& color) {
    auto& tweens = engine::TweenSystem::Of(GetRuntime());
    // The old tweens go first: a label the needle crosses quickly may still be moving to its other
    // look, and two tweens would then pull on the same scale and colour.
    _scaleTween.Kill();
    _colorTween.Kill();
    _scaleTween = engine::DOScale(tweens, GetGameObject().GetTransform(), scale, AnimationTime).SetLink(WeakSelf());
    if (Tmp) _colorTween = engine::DOColor(tweens, *Tmp, color, AnimationTime).SetLink(WeakSelf());
}

void WinUiMultiplierController::SetActiveText() {
    if (_isActive) return;
    _isActive = true;
    Animate(ActiveScale, ActiveColor);
}

void WinUiMultiplierController::DeActiveText() {
    // The flag starts true, so the call from Start gets past this check and moves the label to its
    // passive look. Later calls on a passive label do nothing, which lets the manager repeat them
    // every frame.
    if (!_isActive) return;
    _isActive = false;
    Animate(1.0f, PassiveColor);
}

int WinUiMultiplierManager::SetValueAndGetMultiplier(float value) {
    int result = 1;
    // No early exit: a label the needle has left must still be told to turn passive.
    for (WinUiMultiplierController* controller : Controllers) {
        if (!controller) continue;
        if (controller->IsValueInActiveSpace(value)) {
            controller->SetActiveText();
            result = controller->GetMultiplier();
        } else {
            controller->DeActiveText();
        }
    }
    return result;
}

void LevelEndMiniGameManager::StartMiniGame(std::function<void(int)> updateAction) {
    _isActive = true;
    _updateAction = std::move(updateAction);
    IndicatorReset();
    IndicatorPlay();
    _firstFrame = true;
}

void LevelEndMiniGameManager::LateUpdate() {
    if (!_isActive) return;
    if (_firstFrame) {
        _firstFrame = false;
        return;
    }
    const int multiplier = GetMultiplier();
    if (_updateAction) _updateAction(multiplier);
}

void LevelEndMiniGameManager::IndicatorReset() {
    _swing.Kill();
    if (Indicator) Indicator->GetGameObject().GetTransform().SetLocalEulerAngles(LeftEnd);
}

// _indicatorSpeed is a duration, so a larger value swings slower: 1.0 takes one second across and,
// with the Yoyo loop, one second back.
void LevelEndMiniGameManager::IndicatorPlay() {
    if (!Indicator) return;
    _swing.Kill();
    engine::Transform& needle = Indicator->GetGameObject().GetTransform();
    needle.SetLocalEulerAngles(LeftEnd);
    // Screens fade on real time; the needle does too, so a paused game still swings it.
    _swing = engine::DOLocalRotate(engine::TweenSystem::Of(GetRuntime()), needle, RightEnd, _indicatorSpeed)
                 .SetEase(_curve)
                 .SetLoops(-1, engine::LoopType::Yoyo)
                 .SetUpdate(true)
                 .SetLink(WeakSelf());
}

void LevelEndMiniGameManager::IndicatorPause() { _swing.Pause(); }

void LevelEndMiniGameManager::StopMiniGame() {
    _isActive = false;
    _swing.Pause();
    _updateAction = nullptr;
}

void LevelEndMiniGameManager::OnDisable() { StopMiniGame(); }

float LevelEndMiniGameManager::NeedleAngle() const {
    if (!Indicator) return LeftEnd.z;
    float z = std::fmod(Indicator->GetGameObject().GetTransform().LocalEulerAngles().z, 360.0f);
    // Folds the angle into -180 .. 180 to suit the label ranges: 315 becomes -45, the default
    // right end.
    if (z < 0.0f) z += 360.0f;
    if (z > 180.0f) z -= 360.0f;
    // The rotation's round trip through a quaternion leaves 45 as 45.00001: an end must still
    // count for the label that holds it.
    return std::round(z * 1000.0f) / 1000.0f;
}

int LevelEndMiniGameManager::GetMultiplier() {
    return MultiplierManager ? MultiplierManager->SetValueAndGetMultiplier(NeedleAngle()) : 1;
}

} // namespace game
