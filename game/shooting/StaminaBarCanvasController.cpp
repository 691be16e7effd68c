/*
 * Shows the remaining stamina as a bar's fill and colour. Hiding only sets the canvas group's
 * alpha to 0, so the bar can still be updated while unseen. Awake finds or adds that group, and
 * until then ShowBar and HideBar do nothing.
 */
#include "game/shooting/StaminaBarCanvasController.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace game {

void StaminaBarCanvasController::Awake() {
    _canvasGroup = GetGameObject().GetComponent<engine::CanvasGroup>();
    if (!_canvasGroup) _canvasGroup = GetGameObject().AddComponent<engine::CanvasGroup>();
    SetBar(1.0f);
    ShowBar();
}

void StaminaBarCanvasController::SetBar(float t) {
    if (!m_barImage) return;
    m_barImage->SetFillAmount(t);
    // The gradient runs from full to empty: a quarter-full bar, t = 0.25, takes the colour at
    // 0.75.
    m_barImage->SetColor(m_staminaGradientColor.Evaluate(1.0f - t));
}

void StaminaBarCanvasController::ShowBar() {
    if (_canvasGroup) _canvasGroup->SetAlpha(1.0f);
}

void StaminaBarCanvasController::HideBar() {
    if (_canvasGroup) _canvasGroup->SetAlpha(0.0f);
}

bool StaminaBarCanvasController::IsShown() const { return _canvasGroup && _canvasGroup->Alpha() > 0.0f; }

} // namespace game
