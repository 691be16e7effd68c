/*
 * Moves the lost-match screen through two stages, second chance and then leaderboard, with a flag
 * for each. Show resets both stages and opens one. The countdown's end leads from the first to the
 * second, while a successful rewarded video leaves the screen for the replay. Both stages are
 * taken down by their own hide methods, which Hide also calls, so no way out leaves a timer or
 * listener of the second chance behind.
 */
#include "game/economy/FailCanvasController.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/economy/RemoteKey.h"

namespace game {

void FailCanvasController::Show(std::function<void()> onAction, bool isSecondChance, int leftScore, int rightScore,
                                int leftFG, int rightFG) {
    _onAction = std::move(onAction);
    m_scores.Fill(leftScore, rightScore, leftFG, rightFG);
    HideLeaderboardStage();
    HideSecondChanceStage();
    // True means the second chance is already used, so it skips straight to the leaderboard; false
    // is what opens the offer.
    if (isSecondChance)
        OpenLeaderboardStage();
    else
        OpenSecondChanceStage();
    CanvasController<FailCanvasController>::Show();
}

// Any running countdown is killed first, so only one can end the stage. Without a ring image no
// countdown starts, and the stage waits for the button.
void FailCanvasController::StartCountdown(float seconds, float fromFill) {
    m_timerTweenCore.Kill();
    if (!m_secondChanceTimer) return;
    m_secondChanceTimer->SetFillAmount(fromFill);
    // Real time: the countdown is the player's, whatever the game's time scale.
    m_timerTweenCore = engine::DOFillAmount(Tweens(), *m_secondChanceTimer, 0.0f, seconds)
                           .SetEase(engine::Ease::Linear)
                           .SetUpdate(true)
                           .OnComplete([this] {
                               HideSecondChanceStage();
                               OpenLeaderboardStage();
                           })
                           .SetLink(WeakSelf());
}

void FailCanvasController::OpenSecondChanceStage() {
    _secondChanceStage = true;
    for (engine::GameObject* object :
         {m_ballParent, m_secondChanceTimer ? &m_secondChanceTimer->GetGameObject() : nullptr,
          m_secondChanceButton ? &m_secondChanceButton->GetGameObject() : nullptr})
        if (object) object->SetActive(true);
    StartCountdown(m_secondChanceDuration, 1.0f);
    if (!m_secondChanceButton) return;
    m_secondChanceButton->SetInteractable(true);
    m_secondChanceButton->RemoveAllListeners();
    m_secondChanceButton->AddListener([this] { OnSecondChanceButton(); });
}

void FailCanvasController::OnSecondChanceButton() {
    // The flag, not the button, decides whether the offer still stands.
    if (!_secondChanceStage) return;
    // Off while the request is pending, though the ring keeps running until the video starts.
    m_secondChanceButton->SetInteractable(false);
    // Not ready: the countdown was never stopped and runs on. Started, then failed or skipped:
    // the ring starts again, shorter, so the stage still moves on by itself.
    auto offerAgain = [this] {
        if (m_secondChanceButton) m_secondChanceButton->SetInteractable(true);
        // A live countdown is left alone, so only one that was stopped for the video gets the
        // fresh RETRY_GRACE seconds.
        if (!m_timerTweenCore.IsActive()) StartCountdown(RETRY_GRACE, 1.0f);
    };
    _rewarded.Display(RewardType::SecondChance, {
        .onStart = [this] {
            // The countdown ignores the time scale, so it would run out behind the video if it
            // were not stopped here.
            m_timerTweenCore.Kill();
            if (m_secondChanceButton) m_secondChanceButton->SetInteractable(false);
        },
        .onNotReady = [this] {
            if (m_secondChanceButton) m_secondChanceButton->SetInteractable(true);
        },
        .onFailed = offerAgain,
        .onSkipped = offerAgain,
        .onSuccess = [this] {
            if (!_secondChanceStage) return; // the ring ran out while the video closed
            ++_secondChancesTaken;
            if (m_secondChanceButton) m_secondChanceButton->SetInteractable(false);
            HideSecondChanceStage();
            Hide();
            // Called last, when the screen is already hidden, so the replay does not start
            // underneath it.
            if (OnSecondChanceTaken) OnSecondChanceTaken();
        },
    });
}

void FailCanvasController::OpenLeaderboardStage() {
    _leaderboardStage = true;
    // Both hooks run even when the stage object or the back button is absent.
    if (OnLeaderboardStage) OnLeaderboardStage();
    if (ShowLeaderboard) ShowLeaderboard();
    if (m_leaderboardStage) m_leaderboardStage->SetActive(true);
    if (!m_backToTraining) return;
    m_backToTraining->GetGameObject().SetActive(true);
    m_backToTraining->SetInteractable(true);
    m_backToTraining->RemoveAllListeners();
    m_backToTraining->AddListener([this] {
        if (m_backToTraining) m_backToTraining->RemoveAllListeners(); // one way out per loss
        const RemoteKey key = RemoteKey::INTER_MATCH_FAIL;
        // The remote setting decides only about the interstitial; leaving the screen and running
        // _onAction happen either way.
        if (RemoteConfigUtility::GetInstance().GetRemoteWithKey(key, true, GetRemoteKeyInfo(key).versioned))
            DisplayInterstitialAd();
        HideLeaderboardStage();
        Hide();
        if (_onAction) _onAction();
    });
}

// Also works as a reset when the stage is not open, which is how Show and Hide use it. Clearing
// the flag makes a late tap or video success do nothing.
void FailCanvasController::HideSecondChanceStage() {
    _secondChanceStage = false;
    _rewarded.Cancel();
    m_timerTweenCore.Kill();
    for (engine::GameObject* object :
         {m_ballParent, m_secondChanceTimer ? &m_secondChanceTimer->GetGameObject() : nullptr,
          m_secondChanceButton ? &m_secondChanceButton->GetGameObject() : nullptr})
        if (object) object->SetActive(false);
    if (m_secondChanceButton) m_secondChanceButton->RemoveAllListeners();
}

void FailCanvasController::HideLeaderboardStage() {
    _leaderboardStage = false;
    if (m_leaderboardStage) m_leaderboardStage->SetActive(false);
    if (m_backToTraining) {
        m_backToTraining->SetInteractable(false);
        m_backToTraining->GetGameObject().SetActive(false);
    }
    // Runs on each call, even if the leaderboard was not open: Show triggers it, and the back
    // button triggers it twice, once directly and once through Hide. The hook must tolerate that.
    if (HideLeaderboard) HideLeaderboard();
}

void FailCanvasController::Hide() {
    HideSecondChanceStage();
    HideLeaderboardStage();
    CanvasController<FailCanvasController>::Hide();
}

} // namespace game
