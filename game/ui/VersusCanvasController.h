#pragma once
// The versus screen: both players' names and categories, their accuracy and stamina side by
// side (the better value green, the worse red), the opponent's team, and the two ways on:
// play the match or keep training.
#include "game/ui/CanvasController.h"
#include "game/ui/IntIncreaser.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Button;
class Image;
class TextElement;
} // namespace engine

namespace game {

// One compared statistic: the user's value (counting up from 0) and the opponent's.
struct VersusPropHolder {
    engine::TextElement* m_playerText = nullptr;
    engine::TextElement* m_opponentText = nullptr;
    std::unique_ptr<IntIncreaser> m_counter; // the user's count-up

    void SetTexts(int playerValue, int opponentValue);
    static bool IsPlayerBetterThanOpponent(int playerValue, int opponentValue) { return playerValue > opponentValue; }
    static bool ArePlayersEqual(int playerValue, int opponentValue) { return playerValue == opponentValue; }
};

struct VersusUIPlayerInfo {
    engine::TextElement* m_levelText = nullptr; // the category
    engine::TextElement* m_nameText = nullptr;

    void SetTexts(const std::string& category, const std::string& name);
};

class VersusCanvasController : public CanvasController<VersusCanvasController> {
public:
    static constexpr glm::vec4 BETTER{0.36f, 0.92f, 0.5f, 1.0f};
    static constexpr glm::vec4 WORSE{0.95f, 0.33f, 0.30f, 1.0f};
    static constexpr glm::vec4 EQUAL{0.72f, 0.74f, 0.78f, 1.0f}; // gray
    static constexpr float COUNT_SECONDS = 1.0f;

    VersusUIPlayerInfo m_userInfo;
    VersusUIPlayerInfo m_opponentInfo;
    VersusPropHolder m_accuracyHolder;
    VersusPropHolder m_staminaHolder;
    engine::TextElement* m_teamName = nullptr;
    engine::TextElement* m_leagueName = nullptr;
    engine::Image* m_teamLogo = nullptr;
    engine::Button* m_matchButton = nullptr;
    engine::Button* m_keepTrainingButton = nullptr;

    void SetTeam(const std::string& name, const std::string& logoSprite);
    // "<league> League" under the team.
    void SetLeagueName(const std::string& league);
    // Shows the screen with the two buttons leading on; each button hides the screen first.
    void Show(std::function<void()> onMatch, std::function<void()> onKeepTraining);
    using CanvasController<VersusCanvasController>::Show;
};

} // namespace game
