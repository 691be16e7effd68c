/*
 * Sets the icons of each opponent's slot, then fades the bar in.
 */
#include "game/ui/MatchProgressBarUiController.h"

#include "engine/core/GameObject.h"

namespace game {

void MatchProgressComponent::Init(bool defeated, bool isCurrentOpponentPlayer) {
    if (CompletedIcon) CompletedIcon->SetActive(defeated);
    if (CurrentPlayer) CurrentPlayer->SetActive(isCurrentOpponentPlayer);
    if (ProgressBar) ProgressBar->SetActive(defeated);
}

void MatchProgressBarUiController::Init(const std::vector<bool>& defeated, int current) {
    // Slots beyond the end of defeated count as not beaten. With {true, false} and current 1, slot
    // 0 gets the tick and slot 1 the ring.
    for (size_t j = 0; j < ProgressComponents.size(); ++j)
        ProgressComponents[j].Init(j < defeated.size() && defeated[j], static_cast<int>(j) == current);
}

void MatchProgressBarUiController::Show(const std::vector<bool>& defeated, int current) {
    Init(defeated, current);
    CanvasController<MatchProgressBarUiController>::Show();
}

} // namespace game
