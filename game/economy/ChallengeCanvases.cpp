/*
 * Runs three challenge screens: the miss icons with their zone label, the offer, and the result
 * with its payout. Both button screens rewire their listeners on each Show, before the base class
 * makes them appear, and switch both buttons off as soon as one is accepted. Rewarded videos go
 * through AdUtility, whose callbacks decide whether the flow continues. On the result screen, Show
 * stores the money and clears _paid; Collect or a successful retry sets it again, so one result
 * pays at most once.
 */
#include "game/economy/ChallengeCanvases.h"

#include "engine/core/GameObject.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextElement.h"
#include "game/ads/AdUtility.h"
#include "game/economy/CurrencyCanvasController.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/ResourceAnimationController.h"
#include "game/ui/ShineEffect.h"

#include <algorithm>

namespace game {

void KorvanChallengeCanvas::ResetBallIcons() {
    for (engine::Image* icon : m_ballIcon)
        if (icon) icon->SetSprite(m_normalIcon);
}

// An index outside the list marks the nearest end: with three icons, 5 marks the last and -1 the
// first. The empty check has to come first, because std::clamp is undefined when its upper bound
// (here -1) lies below its lower one.
void KorvanChallengeCanvas::MarkBallAsFail(int index) {
    if (m_ballIcon.empty()) return;
    const int i = std::clamp(index, 0, static_cast<int>(m_ballIcon.size()) - 1);
    if (m_ballIcon[static_cast<size_t>(i)]) m_ballIcon[static_cast<size_t>(i)]->SetSprite(m_failIcon);
}

// The zone number doubles as the money multiplier in the label, so zone 3 reads "ZONE 3  x3".
void KorvanChallengeCanvas::SetZone(int zoneNumber, glm::vec4 colour) {
    if (!m_zoneText) return;
    m_zoneText->SetText("ZONE " + std::to_string(zoneNumber) + "  x" + std::to_string(zoneNumber));
    m_zoneText->SetColor(colour);
}

void ChallengeIntroCanvasController::SetButtonsInteractable(bool interactable) {
    for (engine::Button* button : {m_skipButton, m_rewardedButton})
        if (button) button->SetInteractable(interactable);
}

void ChallengeIntroCanvasController::Show(std::function<void()> onRewardTaken) {
    SetButtonsInteractable(true);
    if (m_skipButton) {
        // Without this, handlers from earlier showings would pile up and one tap would run them
        // all.
        m_skipButton->RemoveAllListeners();
        m_skipButton->AddListener([this] {
            SetButtonsInteractable(false);
            Hide();
        });
    }
    if (m_shineEffect) m_shineEffect->ShineLoop(SHINE_COOLDOWN);
    if (m_rewardedButton) {
        m_rewardedButton->RemoveAllListeners();
        // The listener holds its own copy of onRewardTaken, because it runs long after Show has
        // returned. The offer closes before the video is requested, so it does not come back if no
        // reward follows.
        m_rewardedButton->AddListener([this, onRewardTaken] {
            SetButtonsInteractable(false);
            Hide();
            DisplayRewarded(onRewardTaken);
        });
    }
    CanvasController<ChallengeIntroCanvasController>::Show();
}

void ChallengeIntroCanvasController::DisplayRewarded(std::function<void()> onRewardTaken) {
    // Not ready, failed or skipped: the player stays in training without the challenge.
    if (AdUtility* ads = AdUtility::Instance)
        ads->DisplayRewarded(RewardType::ChallengeIntro, {}, {}, {}, {}, std::move(onRewardTaken), {});
}

void ChallengeOverCanvasController::SetButtonsInteractable(bool interactable) {
    for (engine::Button* button : {m_skipButton, m_rewardedButton})
        if (button) button->SetInteractable(interactable);
}

// The multiplier counts from 1, like the labels; subtract 1 wherever it becomes an index or a
// fraction.
void ChallengeOverCanvasController::Show(int money, int multiplier) {
    _money = money;
    _multiplier = multiplier;
    _paid = false;
    SetButtonsInteractable(true);
    const int labels = static_cast<int>(m_multiplierTexts.size());
    for (int i = 0; i < labels; ++i) {
        if (!m_multiplierTexts[static_cast<size_t>(i)]) continue;
        m_multiplierTexts[static_cast<size_t>(i)]->SetText("x" + std::to_string(i + 1));
        // Back to white first, or the label highlighted by an earlier result would stay coloured.
        m_multiplierTexts[static_cast<size_t>(i)]->SetColor(glm::vec4(1.0f));
    }
    // Clamped into the labels: with five of them, 7 highlights the fifth and 0 the first.
    if (labels > 0)
        if (engine::TextElement* reached = m_multiplierTexts[static_cast<size_t>(std::clamp(multiplier, 1, labels) - 1)])
            reached->SetColor(REACHED);
    if (m_cursor) {
        // Spreads the labels evenly over the cursor's track: with five labels, multiplier 3 gives
        // t = 2 / 4 = 0.5, which is x = 0 for the default -320 to 320. A single label would divide
        // by zero, so the cursor stays at the left end.
        const float t = labels > 1 ? std::clamp(static_cast<float>(multiplier - 1) / static_cast<float>(labels - 1), 0.0f, 1.0f) : 0.0f;
        glm::vec2 position = m_cursor->AnchoredPosition();
        position.x = m_cursorMinX + (m_cursorMaxX - m_cursorMinX) * t;
        m_cursor->SetAnchoredPosition(position);
    }
    if (m_skipButton) {
        m_skipButton->RemoveAllListeners();
        m_skipButton->AddListener([this] { Collect(); });
    }
    if (m_rewardedButton) {
        m_rewardedButton->RemoveAllListeners();
        m_rewardedButton->AddListener([this] { TryAgain(); });
        // Every zone passed: nothing better to try for.
        m_rewardedButton->GetGameObject().SetActive(multiplier != labels);
    }
    if (m_moneyText) m_moneyText->SetText(std::string(CashIcon) + std::to_string(money));
    CanvasController<ChallengeOverCanvasController>::Show();
}

void ChallengeOverCanvasController::Collect() {
    SetButtonsInteractable(false);
    if (_paid) return;
    // Set before any payment, so a second call for the same result stops at the check above.
    _paid = true;
    if (auto* coins = ResourceAnimationController::Instance(); coins && m_moneyText)
        coins->Play(m_moneyText->GetTransform().Position(), COIN_COUNT, true);
    // Paid and on disk at the tap, so a kill while the coins fly loses nothing; only the
    // balance's display waits for them.
    if (CurrencyManager* currency = CurrencyManager::Instance()) {
        // The false keeps the money bar on its old figure; the delayed call below refreshes it.
        currency->UpdateMoneyAmount(_money, SourceType::challenge_over, false);
        if (auto* prefs = GetRuntime().GetService<engine::Preferences>()) prefs->Flush();
    }
    // Captures nothing and looks the money bar up when it fires, so it does not depend on this
    // screen still existing.
    Tweens().DelayedCall(PAY_DISPLAY_DELAY, [] {
        if (auto* money = CurrencyCanvasController::Instance()) money->UpdateMoneyUI();
    });
    Hide();
    // Runs right after Hide and does not wait for the coins or the refreshed balance.
    if (m_onCollected) m_onCollected();
}

void ChallengeOverCanvasController::TryAgain() {
    SetButtonsInteractable(false);
    AdUtility* ads = AdUtility::Instance;
    // Returns both buttons, so the money can still be collected after a video that was not ready,
    // failed or was skipped.
    auto giveBack = [this] { SetButtonsInteractable(true); };
    if (!ads) {
        giveBack();
        return;
    }
    ads->DisplayRewarded(
        RewardType::ChallengeTryAgain, [this] { SetButtonsInteractable(false); }, giveBack, giveBack, giveBack,
        [this] {
            SetButtonsInteractable(false);
            // The buttons stay off through this delay, which keeps Collect from being tapped
            // between the reward and the retry. The call is linked to this component because its
            // callback uses it.
            Tweens().DelayedCall(RETRY_DELAY, [this] {
                // The attempt that ended pays nothing.
                _paid = true;
                Hide();
                if (m_onTryAgain) m_onTryAgain();
            }).SetLink(WeakSelf());
        },
        {});
}

} // namespace game
