/*
 * Drives the visibility and fill of the shoot meter. Visibility is the alpha of a CanvasGroup, set
 * at once or faded by a tween, while the fill lives in ShootMeterData and is raised in steps by
 * the caller. Awake finds both components and must run before the other calls can work on them,
 * since they skip what is still null. A change of shooting zone, heard while the component is
 * enabled, hides the meter without a fade.
 */
#include "game/shooting/ShootBarCanvasController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"
#include "game/shooting/ShootBarPerfectEffect.h"
#include "game/shooting/ShootMeterData.h"
#include "game/shooting/ShootMeterFeedbacks.h"
#include "game/shooting/ShootZoneManager.h"
#include "game/ui/ShineEffect.h"

namespace game {

namespace {
constexpr float FADE_SECONDS = 0.2f;
}

void ShootBarCanvasController::Awake() {
    _canvasGroup = GetGameObject().GetComponent<engine::CanvasGroup>();
    if (!_canvasGroup) _canvasGroup = GetGameObject().AddComponent<engine::CanvasGroup>();
    _shootMeterData = GetGameObject().GetComponent<ShootMeterData>();
    ResetBar();
    HideBar();
}

void ShootBarCanvasController::Start() {
    if (m_shineEffect) m_shineEffect->ShineLoop(GetRuntime().GetRandom().Range(0.8f, 2.0f));
}

void ShootBarCanvasController::OnEnable() {
    _zoneChanged = ShootZoneManager::ZoneChanged.Connect([this] { HideBarInstant(); });
}

void ShootBarCanvasController::OnDisable() {
    _canvasAlphaTween.Kill();
    _zoneChanged.Disconnect();
}

void ShootBarCanvasController::IncreaseBarAmount(float amount) {
    if (!_shootMeterData) return;
    // A step that reaches the top is clamped to 1, so the bar shows full until the next step: from
    // 0.99 a step of 0.02 gives 1, and the one after it resets and gives 0.02.
    if (_shootMeterData->WhiteFillAmount() >= 1.0f) ResetBar();
    _shootMeterData->SetWhiteFillAmount(_shootMeterData->WhiteFillAmount() + amount);
}

void ShootBarCanvasController::ResetBar() {
    if (m_shootMeterFeedbacks && m_shootMeterFeedbacks->GetPerfectEffect())
        m_shootMeterFeedbacks->GetPerfectEffect()->DisablePerfectEffect();
    if (_shootMeterData) _shootMeterData->SetWhiteFillAmount(0.0f);
}

void ShootBarCanvasController::ShowBar() {
    if (m_shootMeterFeedbacks && m_shootMeterFeedbacks->GetPerfectEffect())
        m_shootMeterFeedbacks->GetPerfectEffect()->DisablePerfectEffect();
    // A fade still running would pull the alpha back down to 0 after it was set to 1.
    _canvasAlphaTween.Kill();
    if (_canvasGroup) _canvasGroup->SetAlpha(1.0f);
}

void ShootBarCanvasController::HideBar() {
    _canvasAlphaTween.Kill();
    if (!_canvasGroup) return;
    _canvasAlphaTween = engine::DOFade(engine::TweenSystem::Of(GetRuntime()), *_canvasGroup, 0.0f, FADE_SECONDS)
                            .SetLink(WeakSelf());
}

void ShootBarCanvasController::HideBarInstant() {
    if (_canvasGroup) _canvasGroup->SetAlpha(0.0f);
}

void ShootBarCanvasController::ShowPerfectEffect() {
    if (m_shootMeterFeedbacks && m_shootMeterFeedbacks->GetPerfectEffect() && _shootMeterData)
        m_shootMeterFeedbacks->GetPerfectEffect()->PerfectEffect(_shootMeterData->WhiteFillAmount());
}

float ShootBarCanvasController::Alpha() const { return _canvasGroup ? _canvasGroup->Alpha() : 0.0f; }

} // namespace game
