/*
 * Shows how far the user has come in the current shoot zone. Zone names are refreshed on a zone
 * change and whenever the bar is shown, while UpdateProgress alone is enough after a basket. The
 * count and target are read from the shoot zones each time, so no copy here can go stale.
 */
#include "game/shooting/ProgressBarUiController.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/TextElement.h"
#include "game/shooting/ShootZoneManager.h"

#include <algorithm>
#include <string>

namespace game {

void ProgressBarUiController::Awake() {
    CanvasController<ProgressBarUiController>::Awake();
    // Follows the base Awake, and keeps a group that was assigned beforehand.
    if (!CanvasGroup) CanvasGroup = _canvasGroup;
}

void ProgressBarUiController::OnEnable() {
    _zoneChanged = ShootZoneManager::ZoneChanged.Connect([this] { UpdateState(); });
}

// The connected handler captures this object, so it must not outlive the enabled state.
void ProgressBarUiController::OnDisable() { _zoneChanged.Disconnect(); }

void ProgressBarUiController::Show(std::function<void()> onComplete) {
    // Refreshed first, so the bar never appears with old values.
    UpdateState();
    CanvasController<ProgressBarUiController>::Show(std::move(onComplete));
    // The bar sits over the court: presses on it still shoot.
    if (CanvasGroup) CanvasGroup->SetBlocksRaycasts(false);
}

void ProgressBarUiController::UpdateState() {
    if (ShootZoneManager* manager = ShootZoneManager::Instance()) {
        if (const ShootZone* current = manager->GetCurrentShootZone(); current && CurrentZoneText)
            CurrentZoneText->SetText(current->GetZoneName());
        // With no next zone the label keeps its previous text.
        if (const ShootZone* next = manager->GetNextShootZone(); next && TargetZoneText)
            TargetZoneText->SetText(next->GetZoneName());
    }
    UpdateProgress();
}

void ProgressBarUiController::UpdateProgress() {
    const int target = Target();
    if (ProgressText) ProgressText->SetText(std::to_string(Progress()) + "/" + std::to_string(target));
    // A zone without a target counts as full rather than dividing by zero.
    SetProgressBar(target > 0 ? static_cast<float>(Progress()) / static_cast<float>(target) : 1.0f);
}

void ProgressBarUiController::SetProgressBar(float amount) {
    // Interpolates between both sizes: 15 of 20 baskets is 0.75, so the default sizes give 75.
    // Clamping stops extra baskets from overfilling the bar.
    if (FillBar) FillBar->SetSizeDelta(Min + (Max - Min) * std::clamp(amount, 0.0f, 1.0f));
    if (ProgressText) ProgressText->SetText(std::to_string(Progress()) + "/" + std::to_string(Target()));
}

int ProgressBarUiController::Progress() const { return ShootZone::GetShootCountOfShootZone(); }

int ProgressBarUiController::Target() const {
    ShootZoneManager* manager = ShootZoneManager::Instance();
    const ShootZone* zone = manager ? manager->GetCurrentShootZone() : nullptr;
    // No manager or no current zone gives 0, which UpdateProgress draws as a full bar.
    return zone ? zone->ShootCountToPassZone() : 0;
}

} // namespace game
