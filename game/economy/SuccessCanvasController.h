#pragma once
// The won-match screen: the reward on a plain "GET" button (shown after 2 s), or the reward times
// the needle's multiplier after a rewarded video. Whichever path is taken first disables the
// other before it pays, and a request's Finished pays once, so a win pays exactly once.
#include "engine/tween/Tween.h"
#include "game/economy/ResultScoreTexts.h"
#include "game/economy/RewardedRequest.h"
#include "game/ui/CanvasController.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class TextElement;
} // namespace engine

namespace game {

class LevelEndMiniGameManager;
enum class SourceType : int32_t;

class SuccessCanvasController : public CanvasController<SuccessCanvasController> {
public:
    static constexpr const char* DefeatedOpponentCounterKey = "defeated_opponent_counter";
    static constexpr float GET_BUTTON_DELAY = 2.0f;   // real seconds before the plain reward shows
    static constexpr float REWARDED_DELAY = 0.5f;     // from the tap to the video
    static constexpr float PAY_DELAY = 1.0f;          // the coins' flight before the balance moves
    static constexpr float LEAVE_DELAY = 1.5f;        // from the payment to the next level
    static constexpr int NOT_A_NUMBER_REWARD = 500;

    LevelEndMiniGameManager* m_levelEndMiniGameManager = nullptr;
    engine::Button* m_rewardedButton = nullptr;
    engine::Button* m_getButton = nullptr;
    engine::TextElement* m_rewardedAmountText = nullptr;
    engine::TextElement* m_rewardedMultiplierText = nullptr;
    engine::TextElement* m_getButtonText = nullptr;
    ResultScoreTexts m_scores;

    // Hooks of the league screens: the leaderboard (shown with the screen; it climbs 0.5 s
    // later by itself) and the team selection's OnTeamDefeated (run once the reward is paid).
    std::function<void()> ShowLeaderboard;
    std::function<void()> HideLeaderboard;
    std::function<void()> OnTeamDefeated;
    // The user's league category: with league rewards the base reward grows with it.
    std::function<int()> PlayerCategory;

    void Awake() override;
    void Show(std::function<void()> onAction, int leftScore, int rightScore, int leftFg, int rightFg);
    void Hide() override;

    int ResourceAmount() const { return _resourceAmount; }
    bool UsesLeagueRewards() const { return _useLeagueRewards; }
    // The base reward of this win (league category or reward list); advances the list's counter.
    int NextBaseReward();
    void SetMultiplier(int multiplier);
    int RewardsPaid() const { return _rewardsPaid; } // in this run

private:
    using CanvasController<SuccessCanvasController>::Show;
    void ReadRewardList();
    void SetButtonsInteractable(bool on);
    void OnRewardedButton();
    void GiveReward();
    void GiveDefault();
    void ResourceUpdate(int amount, SourceType source);
    void Later(float seconds, std::function<void()> call);

    int _resourceAmount = 0;
    std::vector<std::string> _rewardAmounts;
    bool _useLeagueRewards = false;
    bool _paid = false; // this win's reward has been paid (or is on its way)
    int _rewardsPaid = 0;
    std::function<void()> _onAction;
    RewardedRequest _rewarded;
    std::vector<engine::Tween> _calls; // delayed steps of this showing
};

} // namespace game
