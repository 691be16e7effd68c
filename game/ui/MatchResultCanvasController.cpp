/*
 * Fills in the result texts, wires the continue button for this one result and then lets the base
 * class show the screen.
 */
#include "game/ui/MatchResultCanvasController.h"

#include "engine/ui/Button.h"
#include "engine/ui/TextElement.h"

#include <string>

namespace game {

void MatchResultCanvasController::Show(bool win, int userPoints, int opponentPoints, std::function<void()> onContinue) {
    if (m_title) m_title->SetText(win ? WIN_TEXT : LOSE_TEXT);
    if (m_score) m_score->SetText(std::to_string(userPoints) + " - " + std::to_string(opponentPoints));
    if (m_continueButton) {
        // Show can run again for a later match, so the handler of the earlier result is dropped
        // first.
        m_continueButton->RemoveAllListeners();
        m_continueButton->AddListener([this, onContinue] {
            if (m_continueButton) m_continueButton->RemoveAllListeners(); // one continue per result
            Hide();
            if (onContinue) onContinue();
        });
    }
    CanvasController<MatchResultCanvasController>::Show();
}

} // namespace game
