/*
 * Fills the versus screen: compares the two values of a statistic to choose colours, writes names,
 * team and league, and wires the two buttons. VersusPropHolder counts the user's value up while
 * the opponent's appears at once. Show replaces the old listeners before calling the base Show,
 * and a button without an action still hides the screen.
 */
#include "game/ui/VersusCanvasController.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextElement.h"

namespace game {

void VersusPropHolder::SetTexts(int playerValue, int opponentValue) {
    const bool equal = ArePlayersEqual(playerValue, opponentValue);
    const bool better = IsPlayerBetterThanOpponent(playerValue, opponentValue);
    // Equality is tested first because a tie also counts as not better; 70 against 65 gives the
    // user BETTER and the opponent WORSE, while 70 against 70 gives both EQUAL.
    const glm::vec4 player = equal ? VersusCanvasController::EQUAL : better ? VersusCanvasController::BETTER : VersusCanvasController::WORSE;
    const glm::vec4 opponent = equal ? VersusCanvasController::EQUAL : better ? VersusCanvasController::WORSE : VersusCanvasController::BETTER;
    if (m_playerText) {
        m_playerText->SetColor(player);
        engine::TextElement* text = m_playerText;
        auto show = [text](int value) { text->SetText(std::to_string(value)); };
        // A difference of at most one shows at once, as the stat labels do.
        if (playerValue <= 1 && playerValue >= -1) {
            // A count-up from an earlier call may still be running and would overwrite the value
            // written next.
            if (m_counter) m_counter->StopIncrease();
            show(playerValue);
        } else {
            show(0);
            m_counter = IntIncreaser::Increase(0, playerValue, show, VersusCanvasController::COUNT_SECONDS);
        }
    }
    if (m_opponentText) {
        m_opponentText->SetText(std::to_string(opponentValue));
        m_opponentText->SetColor(opponent);
    }
}

void VersusUIPlayerInfo::SetTexts(const std::string& category, const std::string& name) {
    if (m_levelText) m_levelText->SetText(category);
    if (m_nameText) m_nameText->SetText(name);
}

void VersusCanvasController::SetTeam(const std::string& name, const std::string& logoSprite) {
    if (m_teamName) m_teamName->SetText(name);
    if (!m_teamLogo) return;
    // An empty sprite name hides the logo and skips SetSprite, so the logo of an earlier team
    // doesn't stay on screen.
    m_teamLogo->GetGameObject().SetActive(!logoSprite.empty());
    if (logoSprite.empty()) return;
    m_teamLogo->SetSprite(logoSprite);
}

void VersusCanvasController::SetLeagueName(const std::string& league) {
    if (m_leagueName) m_leagueName->SetText(league + " League");
}

void VersusCanvasController::Show(std::function<void()> onMatch, std::function<void()> onKeepTraining) {
    auto wire = [this](engine::Button* button, std::function<void()> action) {
        if (!button) return;
        button->RemoveAllListeners();
        button->AddListener([this, action] {
            Hide();
            if (action) action();
        });
    };
    wire(m_matchButton, std::move(onMatch));
    wire(m_keepTrainingButton, std::move(onKeepTraining));
    CanvasController<VersusCanvasController>::Show();
}

} // namespace game
