/*
 * Runs an upgrade line from saved level to button. Awake reads the level, a level load redraws the
 * button, and money and upgrade events refresh it afterwards. A press goes through Upgrade, by
 * payment or by rewarded ad, and both ways end in UpgradeInternal, which raises the level and
 * announces it. The button's look and its click handler are chosen together, by match limit first,
 * then money, then the ad offer.
 */
#include "game/economy/Upgrader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdUtility.h"
#include "game/core/GameManager.h"
#include "game/economy/CurrencyCanvasController.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/economy/ResourceAnimationController.h"
#include "game/economy/UpgradeCanvasController.h"
#include "game/services/GrovixEvents.h"
#include "game/services/TapticZento.h"
#include "game/ui/HoveringTextCanvasController.h"
#include "game/ui/PropHolder.h"
#include "game/ui/SoundManager.h"
#include "game/ui/ZentoTMP.h"

#include <algorithm>

namespace game {

void UpgraderBase::Awake() {
    // Needs the product table: Upgrader::Awake loads it and makes sure it holds at least one
    // product before calling this.
    _savedLevel = ReadSavedLevel();
    // A target graphic that is not an Image leaves this null, and SetFace then does nothing.
    if (m_upgradeButton) _buttonImage = dynamic_cast<engine::Image*>(m_upgradeButton->TargetGraphic());
    _isRewardActive = RemoteConfigUtility::GetInstance().GetRemoteWithKey(RemoteKey::UPGRADE_REWARD_ACTIVE, false, false);
}

int UpgraderBase::ReadSavedLevel() const {
    const engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>();
    // A value of another type comes back as 0 with the store's own log line.
    const int stored = prefs ? prefs->GetInt(UPGRADE_PREF_KEY(), 0) : 0;
    // The upper bound must not be below 0, or std::clamp is undefined; the table's minimum of one
    // product ensures that. With 10 products a stored 12 becomes 9.
    const int level = std::clamp(stored, 0, ProductCount() - 1);
    if (level != stored)
        engine::Log::Warning("upgrades: saved " + std::string(UPGRADE_PREF_KEY()) + " level " + std::to_string(stored) +
                             " is outside 0.." + std::to_string(ProductCount() - 1) + "; using " + std::to_string(level));
    return level;
}

void UpgraderBase::ForgetClearedLevel() {
    const engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>();
    // Only a missing key resets the level; a changed value in the store is not read again. A line
    // with nothing bought may have no key either, and its level is 0 anyway.
    if (prefs && !prefs->HasKey(UPGRADE_PREF_KEY())) _savedLevel = 0;
}

void UpgraderBase::OnEnable() {
    _levelLoaded = GameManager::OnLevelLoaded.Connect([this] { InitUpgrader(); });
    // Money spent on one line changes what the others can afford, so every line listens to the
    // shared balance event.
    _moneyUpdate = CurrencyManager::MoneyUpdate.Connect([this] { SetActiveButtonBasedOnMoney(); });
    _upgraded = GameManager::OnUpgraded.Connect([this] { DisableButtonIfReachMax(); });
}

void UpgraderBase::OnDisable() {
    _levelLoaded.Disconnect();
    _moneyUpdate.Disconnect();
    _upgraded.Disconnect();
}

// At the maximum the next index is one past the table, so PriceAt would read outside the vector.
int UpgraderBase::GetNextPrice() const { return PriceAt(IsReachMax() ? _savedLevel : GetNextProductIndex()); }

bool UpgraderBase::CanPlayerAffordNextPrice() const {
    const CurrencyManager* currency = CurrencyManager::Instance();
    // A missing currency manager counts as not affordable, which is why Upgrade can use the
    // manager without a null test after this check.
    return currency && currency->GetMoneyAmount() >= GetNextPrice();
}

bool UpgraderBase::IsUnderMatchLimit() const {
    const float multiplier =
        RemoteConfigUtility::GetInstance().GetRemoteWithKey(RemoteKey::LEVEL_LIMIT_MULTIPLIER, 5.0f, true);
    // True means buying is blocked. With a multiplier of 5 and nobody beaten, 5 × 1 ≤ level + 1
    // first holds at level 4; one win moves that to level 9, so each win opens five more levels.
    return multiplier * static_cast<float>(DefeatedOpponents::Get() + 1) <= static_cast<float>(_savedLevel + 1);
}

bool UpgraderBase::IsUpgradeRewarded() const {
    const engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>();
    return prefs && prefs->GetInt(RewardedPrefKey(), 0) == 1;
}

void UpgraderBase::UpdateRewardedMode(int state) {
    if (engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>()) prefs->SetInt(RewardedPrefKey(), state);
}

void UpgraderBase::Upgrade(bool isRewarded) {
    if (isRewarded) {
        UpgradeRewarded();
        return;
    }
    // Checked again here: the button may still show a price that a spend elsewhere made too high.
    ForgetClearedLevel();
    if (IsReachMax() || !CanPlayerAffordNextPrice() || IsUnderMatchLimit()) return;
    CurrencyManager* currency = CurrencyManager::Instance();
    // Taken before the payment changes the balance: the money animation and the upgrade report
    // both need the old amount.
    const int before = currency->GetMoneyAmount();
    // The price and the level index are worked out before the callback can raise _savedLevel, so
    // from level 3 the index passed is 4, the level the callback then reaches.
    currency->PayAndSave(GetNextPrice(), SourceType::upgrade_cost, UPGRADE_PREF_KEY(), GetNextProductIndex(),
                         [this, before] { UpgradeInternal(before); });
    if (CurrencyCanvasController* display = CurrencyCanvasController::Instance()) display->UpdateMoneyUIWithAnim(before);
    if (ResourceAnimationController* coins = ResourceAnimationController::Instance())
        coins->PlaySpend(GetGameObject(), SPEND_COINS);
    const RemoteKey inter = RemoteKey::INTER_UPGRADE;
    if (RemoteConfigUtility::GetInstance().GetRemoteWithKey(inter, true, GetRemoteKeyInfo(inter).versioned))
        AdManager::DisplayInterstitial();
}

// A level for a watched video: no money taken, no interstitial after it. The success callback
// may run once per request only (AdUtility), so the level cannot be granted twice.
void UpgraderBase::UpgradeRewarded() {
    AdUtility* ads = AdUtility::Instance;
    if (!ads) {
        engine::Log::Warning("upgrades: no ad utility; " + std::string(UPGRADE_PREF_KEY()) + " not upgraded");
        return;
    }
    // The ad's callbacks can arrive after this component is gone, so the weak handle is tested
    // before anything is reached through the captured this.
    auto interactable = [self = WeakSelf(), this](bool on) {
        if (!self.expired() && m_upgradeButton) m_upgradeButton->SetInteractable(on);
    };
    auto again = [interactable] { interactable(true); };
    ads->DisplayRewarded(
        RewardedType(), [interactable] { interactable(false); }, again, again, again,
        [self = WeakSelf(), this, interactable] {
            if (self.expired()) return;
            interactable(true);
            // Uses up the ad offer. SetButtonVisual turns the flag on again only when the player
            // can afford the next price.
            UpdateRewardedMode(0);
            SetButtonVisual(CanPlayerAffordNextPrice(), false);
            const CurrencyManager* currency = CurrencyManager::Instance();
            UpgradeInternal(currency ? currency->GetMoneyAmount() : 0);
        },
        nlohmann::json::object());
}

// The level change itself, after the new level (and its price) is stored.
void UpgraderBase::UpgradeInternal(int moneyBefore) {
    if (SoundManager::Instance) SoundManager::Instance->PlaySound(SoundManager::AudioType::Buy);
    // Must come before the two refreshes below, which read _savedLevel for the new price and
    // yield.
    ++_savedLevel;
    SetMoneyField();
    SetProp();
    // Comes after SetMoneyField because DisableButtonIfReachMax listens to the upgrade event and
    // at the last level puts MAX in place of the price just written.
    GameManager::Upgraded();
    // Reported before the payment is: the money left is the balance before it.
    GrovixEvents::UpgradeButtonPressed(GetGameObject().Name(), std::to_string(_savedLevel), moneyBefore);
    TapticZento::Medium();
}

void UpgraderBase::InitUpgrader() {
    // Comes first because the stat, price and button state below all depend on the level.
    ForgetClearedLevel();
    SetProp();
    SetMoneyField();
    SetActiveButtonBasedOnMoney();
    SetButtonEvent();
    // Must stay last: SetMoneyField has written the last product's price at the maximum, and this
    // replaces it with MAX.
    DisableButtonIfReachMax();
}

void UpgraderBase::SetMoneyField() {
    if (m_moneyField) m_moneyField->SetText(std::to_string(GetNextPrice()));
}

void UpgraderBase::SetButtonEvent() {
    ReplaceClick([this] {
        Upgrade(false);
        TapticZento::Medium();
    });
    SetButtonVisual(CanPlayerAffordNextPrice(), false);
}

void UpgraderBase::SetButtonVisual(bool enable, bool) {
    // Hidden on every refresh; only SetRewardedView shows it again, so no other state keeps the ad
    // label.
    if (m_rewardedText) m_rewardedText->SetActive(false);
    // The match limit outranks money and ads. CheckMatchLimit has then already set the look and
    // the click, and going on would overwrite them.
    if (CheckMatchLimit()) return;
    // Being able to afford a level turns the ad offer on for later: the flag stays stored, so when
    // the money next falls short SetRewardedView can offer a video.
    if (!IsUpgradeRewarded() && CanPlayerAffordNextPrice()) {
        UpdateRewardedMode(1);
        SetButtonVisual(true, false);
    }
    if (enable)
        SetActiveView();
    else
        SetRewardedView();
}

bool UpgraderBase::CheckMatchLimit() {
    const bool limited = IsUnderMatchLimit();
    // Set both ways on each call, so the price and its icon return once a win lifts the limit.
    if (m_matchLimitBacground) m_matchLimitBacground->GetGameObject().SetActive(limited);
    if (m_moneyIcon) m_moneyIcon->GetGameObject().SetActive(!limited);
    if (m_moneyField) m_moneyField->GetGameObject().SetActive(!limited);
    if (!limited) return false;
    SetInactiveView();
    // SetInactiveView has just switched the button off; it goes back on so that a press can show
    // the match limit text.
    if (m_upgradeButton) m_upgradeButton->SetInteractable(true);
    SetFace(m_disableButtonSprite);
    ReplaceClick([] {
        if (HoveringTextCanvasController::Instance) HoveringTextCanvasController::Instance->PlayAnimation(MATCH_LIMIT_TEXT);
    });
    return true;
}

void UpgraderBase::SetInactiveView() {
    SetStatColour(false);
    SetFace(m_disableButtonSprite);
    if (m_upgradeButton) m_upgradeButton->SetInteractable(false);
}

void UpgraderBase::SetActiveView() {
    SetStatColour(true);
    SetFace(m_enableButtonSprite);
    if (m_upgradeButton) m_upgradeButton->SetInteractable(true);
    ReplaceClick([this] { Upgrade(false); });
}

void UpgraderBase::SetRewardedView() {
    if (m_upgradeButton) m_upgradeButton->SetInteractable(false);
    // Outside the match limit the ad is offered only if a level is left, the flag is on and the
    // remote switch read in Awake allows it.
    if (IsReachMax() || !IsUpgradeRewarded() || !_isRewardActive) {
        SetInactiveView();
        return;
    }
    SetActiveView();
    if (m_rewardedText) m_rewardedText->SetActive(true);
    // Must follow SetActiveView, which installs the paying click.
    ReplaceClick([this] { Upgrade(true); });
}

void UpgraderBase::SetActiveButtonBasedOnMoney() {
    // At the maximum GetNextPrice still returns the last product's price, so without this return a
    // rich player would get an active button.
    if (_isLocked || IsReachMax()) return;
    SetButtonVisual(CanPlayerAffordNextPrice(), true);
}

void UpgraderBase::DisableButtonIfReachMax() {
    if (_isLocked || !IsReachMax()) return;
    if (m_moneyField) m_moneyField->SetText("MAX");
    // Passing false leads to SetRewardedView, which shows the inactive look at the maximum; the
    // match limit still takes precedence.
    SetButtonVisual(false, false);
}

void UpgraderBase::LockButtonManually() {
    // Makes the money and maximum handlers return early, so neither replaces LOCKED.
    // UnlockButtonManually clears only this flag; the price text returns with a later refresh such
    // as InitUpgrader.
    _isLocked = true;
    if (m_upgradeButton) m_upgradeButton->SetInteractable(false);
    SetButtonVisual(false, false);
    if (m_moneyField) m_moneyField->SetText("LOCKED");
}

void UpgraderBase::OnUpgradeVisualUpdate() {
    SetButtonVisual(CanPlayerAffordNextPrice(), false);
    SetProp();
}

void UpgraderBase::SetFace(const std::string& sprite) {
    if (_buttonImage) _buttonImage->SetSprite(sprite);
}

void UpgraderBase::SetStatColour(bool enabled) {
    // The colours belong to the canvas above the line, so a line without that parent keeps its
    // text colour.
    const auto* canvas = GetGameObject().GetComponentInParent<UpgradeCanvasController>();
    ZentoTMP* text = m_propHolder ? m_propHolder->GetPropTMP() : nullptr;
    if (canvas && text) text->SetColor(enabled ? canvas->EnableTextColor : canvas->DisableTextColor);
}

void UpgraderBase::ReplaceClick(std::function<void()> onClick) {
    if (!m_upgradeButton) return;
    // Keeps a single handler on the button. The views are set again on every refresh, and without
    // the removal one press would start several purchases.
    m_upgradeButton->RemoveAllListeners();
    m_upgradeButton->AddListener(std::move(onClick));
}

} // namespace game
