/*
 * Runs the won-match screen from reward calculation to payout. Awake loads the reward list; each
 * Show clears the previous showing, works out the base reward and wires the two buttons. The plain
 * button leads to GiveDefault, the video button through a rewarded request to GiveReward, and
 * _paid lets only one of them pay per showing. Both hand the amount to ResourceUpdate, which
 * starts the coins and schedules the balance change, and then leave the screen after a delay.
 */
#include "game/economy/SuccessCanvasController.h"

#include "engine/core/GameObject.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextElement.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/LevelEndMiniGameManager.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/economy/RemoteKey.h"
#include "game/economy/ResourceAnimationController.h"
#include "game/services/GrovixEvents.h"

#include <algorithm>
#include <charconv>

namespace game {
namespace {

std::string CashText(int amount) { return "<sprite=\"cash\" index=0> +" + std::to_string(amount); }

// The fallback is always true, whatever default the key table lists, so this suits only keys that
// are on by default.
bool RemoteOn(RemoteKey key) {
    return RemoteConfigUtility::GetInstance().GetRemoteWithKey(key, true, GetRemoteKeyInfo(key).versioned);
}

} // namespace

void SuccessCanvasController::Awake() {
    // The list is read once per Awake; a remote change made afterwards is not seen by later
    // showings.
    ReadRewardList();
    CanvasController<SuccessCanvasController>::Awake();
}

void SuccessCanvasController::ReadRewardList() {
    const RemoteKey key = RemoteKey::MATCH_SUCCESS_REWARD_AMOUNTS;
    const std::string list =
        RemoteConfigUtility::GetInstance().GetRemoteWithKey(key, "", GetRemoteKeyInfo(key).versioned);
    _rewardAmounts.clear();
    // An empty remote value switches the base reward from the list to the league category.
    _useLeagueRewards = list.empty();
    if (_useLeagueRewards) {
        _rewardAmounts = {"100", "500"};
        return;
    }
    size_t start = 0;
    while (true) {
        const size_t comma = list.find(',', start);
        // Empty items are kept: "100,,300" gives three items, the middle one empty. Even a list
        // without a comma yields one item, which NextBaseReward relies on when it takes size() -
        // 1.
        _rewardAmounts.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

int SuccessCanvasController::NextBaseReward() {
    if (_useLeagueRewards) {
        const RemoteKey key = RemoteKey::DYNAMIC_BAR_LEAGUE_MULTIPLIER;
        const float multiplier =
            RemoteConfigUtility::GetInstance().GetRemoteWithKey(key, 100.0f, GetRemoteKeyInfo(key).versioned);
        // Without the hook the category is 0, and so is the reward. With the default multiplier of
        // 100, category 3 pays 300.
        const int category = PlayerCategory ? PlayerCategory() : 0;
        return static_cast<int>(static_cast<float>(category) * multiplier);
    }
    // The match-finish state has already counted this win under the same key (the league's
    // won-match count), so this win's item is the count before it: counting here again would
    // move the league on twice.
    engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>();
    const int wins = prefs ? prefs->GetInt(DefeatedOpponentCounterKey, 0) : 0;
    // The counter is only read, so asking twice for the same win gives the same item. The clamp
    // covers a missing counter or service.
    const int n = std::max(0, wins - 1);
    // Wins beyond the list repeat its last item: with "100,200,300", the first win pays 100 and
    // the fifth, at index 4, is held to index 2 and pays 300.
    const std::string& item = _rewardAmounts[std::min<size_t>(n, _rewardAmounts.size() - 1)];
    int value = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
    // The whole item must be a number that fits an int. "250x", " 250" with a leading space and an
    // empty item all give NOT_A_NUMBER_REWARD.
    return error == std::errc() && end == item.data() + item.size() && !item.empty() ? value : NOT_A_NUMBER_REWARD;
}

void SuccessCanvasController::Later(float seconds, std::function<void()> call) {
    // Keeps the tween so that the next Show can kill it.
    _calls.push_back(Tweens().DelayedCall(seconds, std::move(call), true).SetLink(WeakSelf()));
}

void SuccessCanvasController::Show(std::function<void()> onAction, int leftScore, int rightScore, int leftFg,
                                   int rightFg) {
    // A leftover leave step from the previous win would otherwise run the new _onAction and hide
    // the new screen.
    for (engine::Tween& call : _calls) call.Kill();
    _calls.clear();
    // A late video result from the previous win must not pay this one, as _paid is cleared next.
    _rewarded.Cancel();
    _paid = false;
    _onAction = std::move(onAction);
    // Must come before the texts below, which display this amount.
    _resourceAmount = NextBaseReward();

    if (ShowLeaderboard) ShowLeaderboard();
    m_scores.Fill(leftScore, rightScore, leftFg, rightFg);
    if (m_getButtonText) m_getButtonText->SetText("GET " + CashText(_resourceAmount));

    if (m_rewardedButton) {
        m_rewardedButton->SetInteractable(true);
        // Show runs for each win, so without this a single tap would trigger every listener added
        // so far.
        m_rewardedButton->RemoveAllListeners();
        m_rewardedButton->AddListener([this] { OnRewardedButton(); });
    }
    if (m_getButton) {
        m_getButton->GetGameObject().SetActive(false);
        Later(GET_BUTTON_DELAY, [this] {
            // Only makes the button visible. If the video button was tapped first, this one stays
            // non-interactable.
            if (m_getButton) m_getButton->GetGameObject().SetActive(true);
        });
        m_getButton->SetInteractable(true);
        m_getButton->RemoveAllListeners();
        m_getButton->AddListener([this] {
            // Blocks both buttons before the ad is requested, so the video path cannot start as
            // well.
            SetButtonsInteractable(false);
            if (RemoteOn(RemoteKey::INTER_MATCH_SUCCESS)) DisplayInterstitialAd();
            if (m_getButton) m_getButton->RemoveAllListeners();
            GiveDefault();
        });
    }
    if (m_levelEndMiniGameManager) m_levelEndMiniGameManager->StartMiniGame([this](int m) { SetMultiplier(m); });
    // With no mini-game the figure stays at x1, which is also what GiveReward falls back to.
    SetMultiplier(1);
    CanvasController<SuccessCanvasController>::Show();
}

// Display only: a base of 100 with multiplier 3 shows x3 and +300, while _resourceAmount stays at
// 100.
void SuccessCanvasController::SetMultiplier(int multiplier) {
    if (m_rewardedMultiplierText) m_rewardedMultiplierText->SetText("x" + std::to_string(multiplier));
    if (m_rewardedAmountText) m_rewardedAmountText->SetText(CashText(multiplier * _resourceAmount));
}

void SuccessCanvasController::SetButtonsInteractable(bool on) {
    for (engine::Button* button : {m_rewardedButton, m_getButton})
        if (button) button->SetInteractable(on);
}

void SuccessCanvasController::OnRewardedButton() {
    if (_paid) return;
    SetButtonsInteractable(false);
    if (m_levelEndMiniGameManager) {
        // Stopped before the multiplier is read, so the needle's result is settled before the
        // video starts.
        m_levelEndMiniGameManager->StopMiniGame();
        SetMultiplier(m_levelEndMiniGameManager->GetMultiplier()); // what the video will pay
    }
    // Shared by the outcomes that pay nothing: the player gets both buttons back and the needle
    // runs again.
    auto giveBack = [this] {
        if (_paid) return;
        SetButtonsInteractable(true);
        if (m_levelEndMiniGameManager) m_levelEndMiniGameManager->StartMiniGame([this](int m) { SetMultiplier(m); });
    };
    Later(REWARDED_DELAY, [this, giveBack] {
        if (_paid) return;
        _rewarded.Display(RewardType::DynamicBar, {
            .onStart = [this] { SetButtonsInteractable(false); },
            .onNotReady = giveBack,
            .onFailed = giveBack,
            .onSkipped = giveBack,
            .onSuccess = [this] { GiveReward(); },
        });
    });
}

void SuccessCanvasController::GiveReward() {
    if (_paid) return;
    // Set before the payment is scheduled, so a second call returns at the top.
    _paid = true;
    SetButtonsInteractable(false);
    const int multiplier = m_levelEndMiniGameManager ? m_levelEndMiniGameManager->GetMultiplier() : 1;
    _resourceAmount *= multiplier;
    SetMultiplier(multiplier);
    if (m_rewardedButton) m_rewardedButton->RemoveAllListeners();
    ResourceUpdate(_resourceAmount, SourceType::match_end_dynamic_rewarded);
    // The 1.5 s wait outlasts the 1 s PAY_DELAY, so the balance changes before the next level
    // begins.
    Later(LEAVE_DELAY, [this] {
        if (_onAction) _onAction();
        if (OnTeamDefeated) OnTeamDefeated();
        Hide();
    });
}

void SuccessCanvasController::GiveDefault() {
    if (_paid) return;
    _paid = true;
    if (CurrencyManager* currency = CurrencyManager::Instance())
        GrovixEvents::Transaction("Earn", _resourceAmount,
                                  static_cast<long long>(currency->GetMoneyAmount()) + _resourceAmount,
                                  ToString(SourceType::match_end_get_button));
    if (m_levelEndMiniGameManager) m_levelEndMiniGameManager->StopMiniGame();
    ResourceUpdate(_resourceAmount, SourceType::match_end_get_button);
    if (OnTeamDefeated) OnTeamDefeated();
    Later(LEAVE_DELAY, [this] {
        if (_onAction) _onAction();
        Hide();
    });
}

void SuccessCanvasController::ResourceUpdate(int amount, SourceType source) {
    ++_rewardsPaid;
    if (auto* coins = ResourceAnimationController::Instance(); coins && m_rewardedAmountText)
        coins->StartRoutine(
            coins->OnResourceCollected(m_rewardedAmountText->GetGameObject().GetTransform().Position(), amount, true));
    // The payment itself must not depend on the screen: it outlives a hide or a level rebuild.
    engine::TweenSystem::Of(GetRuntime()).DelayedCall(PAY_DELAY, [amount, source] {
        if (CurrencyManager* currency = CurrencyManager::Instance()) currency->UpdateMoneyAmount(amount, source, true);
    }, true);
}

void SuccessCanvasController::Hide() {
    if (m_levelEndMiniGameManager) m_levelEndMiniGameManager->StopMiniGame();
    if (HideLeaderboard) HideLeaderboard();
    CanvasController<SuccessCanvasController>::Hide();
}

} // namespace game
