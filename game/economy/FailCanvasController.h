#pragma once
// The lost-match screen. First the second chance: a countdown ring and a button that replays the
// match after a rewarded video; when the ring runs out (or the chance was used in this match),
// the leaderboard stage with the button back to training.
#include "engine/tween/Tween.h"
#include "game/economy/ResultScoreTexts.h"
#include "game/economy/RewardedRequest.h"
#include "game/ui/CanvasController.h"

#include <functional>

namespace engine {
class Button;
class GameObject;
class Image;
} // namespace engine

namespace game {

class FailCanvasController : public CanvasController<FailCanvasController> {
public:
    // Seconds a started video that then failed or was skipped leaves before the stage moves on
    // by itself, so the screen never becomes a dead end.
    static constexpr float RETRY_GRACE = 5.0f;

    float m_secondChanceDuration = 5.0f;
    engine::Button* m_secondChanceButton = nullptr;
    engine::Image* m_secondChanceTimer = nullptr;
    engine::GameObject* m_ballParent = nullptr; // the second-chance stage's panel
    engine::Button* m_backToTraining = nullptr;
    engine::GameObject* m_leaderboardStage = nullptr; // holds the back button and its message
    ResultScoreTexts m_scores;

    // Hooks: the leaderboard, the second chance's replay (match intro, flag set), the
    // leaderboard stage opening (flag cleared).
    std::function<void()> ShowLeaderboard;
    std::function<void()> HideLeaderboard;
    std::function<void()> OnSecondChanceTaken;
    std::function<void()> OnLeaderboardStage;

    void Show(std::function<void()> onAction, bool isSecondChance, int leftScore, int rightScore, int leftFG,
              int rightFG);
    void Hide() override;

    bool IsSecondChanceStage() const { return _secondChanceStage; }
    bool IsLeaderboardStage() const { return _leaderboardStage; }
    int SecondChancesTaken() const { return _secondChancesTaken; } // in this run

private:
    using CanvasController<FailCanvasController>::Show;
    void OpenSecondChanceStage();
    void OpenLeaderboardStage();
    void HideSecondChanceStage();
    void HideLeaderboardStage();
    void StartCountdown(float seconds, float fromFill);
    void OnSecondChanceButton();

    std::function<void()> _onAction;
    engine::Tween m_timerTweenCore;
    RewardedRequest _rewarded;
    bool _secondChanceStage = false;
    bool _leaderboardStage = false;
    int _secondChancesTaken = 0;
};

} // namespace game
