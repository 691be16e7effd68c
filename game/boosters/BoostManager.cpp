/*
 * Decides when the two boosts are offered to the player. Each basket checks the stored training
 * total against the free-offer thresholds; once both free offers are locked in the preferences,
 * the per-frame logic shows booster buttons in turn. Button shows and boost ends write the same
 * timestamp, from which the cooldown is measured. Thresholds, button lifetime and cooldown are
 * read from the remote values in Awake.
 */
#include "game/boosters/BoostManager.h"

#include "engine/core/GameObject.h"
#include "engine/storage/Preferences.h"
#include "engine/tween/TweenSystem.h"
#include "game/ads/AdManager.h"
#include "game/core/StateMachine.h"
#include "game/economy/Booster.h"
#include "game/economy/FreeBoostCanvasController.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/economy/RemoteKey.h"
#include "game/shooting/Basket.h"

#include <charconv>

namespace game {
namespace {

// A whole number and nothing else (spaces around it allowed), else the fallback.
int WholeNumberOr(std::string_view item, int fallback) {
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
    // The parse must consume the whole item, so "12x" falls back, as do an empty item, a leading
    // plus sign and a number too large for int. A minus sign is accepted.
    return error == std::errc() && end == item.data() + item.size() && !item.empty() ? value : fallback;
}

} // namespace

bool FreeBoosterPackage::IsFreeBoosterTaken() const {
    engine::Preferences* prefs = CurrentPreferences();
    // Without preferences the offer counts as not taken yet.
    return prefs && prefs->GetInt(BoosterLockPrefKey, 0) == 1;
}

void FreeBoosterPackage::LockFreeBoosterToNotShowAgain() const {
    if (engine::Preferences* prefs = CurrentPreferences()) prefs->SetInt(BoosterLockPrefKey, 1);
}

void ButtonBoosterPackage::HideButton() const {
    if (m_booster) m_booster->HideBoosterButton();
}

std::pair<int, int> BoostManager::SplitPair(const std::string& text, int firstFallback, int secondFallback) {
    const std::string_view all = text;
    const size_t semicolon = all.find(';');
    const std::string_view first = all.substr(0, semicolon);
    // With no semicolon, adding 1 to npos would wrap round to 0 and make the whole text the second
    // item too.
    const std::string_view rest = semicolon == std::string_view::npos ? std::string_view() : all.substr(semicolon + 1);
    const std::string_view second = rest.substr(0, rest.find(';'));
    // With fallbacks 25 and 50, "5;8" gives 5 and 8, "7" gives 7 and 50, ";8" gives 25 and 8, and
    // "5;8;9" ignores the 9.
    return {WholeNumberOr(first, firstFallback),
            semicolon == std::string_view::npos ? secondFallback : WholeNumberOr(second, secondFallback)};
}

bool BoostManager::IsCurrentlyBoosted() { return Booster::IsCurrentlyBoosted(); }

void BoostManager::Awake() { GetRemoteValues(); }

void BoostManager::SetBoosters(Booster* stamina, Booster* accuracy) {
    m_staminaBooster = stamina;
    m_accuracyBooster = accuracy;
    for (Booster* booster : {stamina, accuracy})
        if (booster) booster->m_onBoostEnded = [this] { ResetLastShownTime(); };
}

void BoostManager::GetRemoteValues() {
    auto& remote = RemoteConfigUtility::GetInstance();
    auto read = [&remote](RemoteKey key, const char* fallback) {
        return remote.GetRemoteWithKey(key, fallback, GetRemoteKeyInfo(key).versioned);
    };
    // Two levels of fallback: the text "5;8" is handed to the remote lookup, while 25 and 50
    // replace single items that do not parse. The accuracy count comes first in the text.
    const auto [accuracyCount, staminaCount] = SplitPair(read(RemoteKey::ACCURACY_AND_STAMINA_SHOOT_COUNT, "5;8"), 25, 50);
    m_cheerleaderBooster.SetShootCount(accuracyCount);
    m_drinkingBooster.SetShootCount(staminaCount);
    const auto [lifeTime, cooldown] = SplitPair(read(RemoteKey::BUTTON_LIFETIME_AND_COOLDOWN, "5;10"), 25, 90);
    m_buttonLifeTime = lifeTime;
    m_buttonCooldown = cooldown;
}

void BoostManager::OnEnable() { _basketSuccess = Basket::PointSuccess.Connect([this](bool) { OnBasketScored(); }); }

void BoostManager::OnDisable() {
    _basketSuccess.Disconnect();
    // Stops offers still waiting out their delay; their packages are not locked yet, so a later
    // basket can schedule them again.
    for (engine::Tween& call : _offerCalls) call.Kill();
    _buttonLifeCall.Kill();
}

// Runs before the training state counts this basket (it subscribes later).
void BoostManager::OnBasketScored() {
    engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>();
    // The total is compared as stored at this moment: with a threshold of 5, a stored 4 schedules
    // nothing and a stored 5 does.
    const int total = prefs ? prefs->GetInt(TOTAL_TRAIN_SHOOT_COUNT, 0) : 0;
    ShowOfferForFirstTime(m_cheerleaderBooster, total);
    ShowOfferForFirstTime(m_drinkingBooster, total);
}

void BoostManager::ShowOfferForFirstTime(FreeBoosterPackage& package, int shootCount) {
    if (package.IsFreeBoosterTaken() || !package.IsShootCountEnoughToShowOffer(shootCount)) return;
    // Each package has its own slot, told apart by address, so a pending offer for one boost does
    // not hold up the other.
    engine::Tween& call = _offerCalls[&package == &m_cheerleaderBooster ? 0 : 1];
    if (call.IsActive()) return; // already on its way from an earlier basket
    // The package is locked when the delayed call runs, not when it is scheduled, and this happens
    // even if it has no canvas. The reference to the package stays valid because it is a member of
    // this manager, to which the tween is linked.
    call = engine::TweenSystem::Of(GetRuntime())
               .DelayedCall(OFFER_DELAY, [&package] {
                   if (package.m_boosterCanvas) {
                       Booster* booster = package.m_freeBooster;
                       package.m_boosterCanvas->Show([booster] {
                           if (booster) booster->GetBoost();
                       });
                   }
                   package.LockFreeBoosterToNotShowAgain();
               }, true)
               .SetLink(WeakSelf());
}

void BoostManager::ProgressButtonBoosterLogic() {
    StateMachine* machine = StateMachine::Instance();
    if (!machine || !machine->IsUserInTrain()) return;
    // Both free offers must have been made before the first button appears.
    if (!m_cheerleaderBooster.IsFreeBoosterTaken() || !m_drinkingBooster.IsFreeBoosterTaken()) return;
    if (IsButtonInCoolDown() || IsCurrentlyBoosted()) return;
    // A button shown under a playing video would live out its lifetime unseen.
    if (AdManager::CurrentRequestRewardedType() != RewardType::None) return;
    // If the stored id is the cheerleader button's, the drinking button is next; any other id
    // selects the cheerleader button.
    ShowButton(m_cheerleaderButtonBooster.IsLastShownBooster(LastButtonId()) ? m_drinkingButtonBooster
                                                                             : m_cheerleaderButtonBooster);
}

void BoostManager::ShowButton(ButtonBoosterPackage& package) {
    if (package.m_booster) package.m_booster->ShowBoosterButton();
    // A hide call left from an earlier show could otherwise cut the new button's lifetime short.
    _buttonLifeCall.Kill();
    _buttonLifeCall = engine::TweenSystem::Of(GetRuntime())
                          .DelayedCall(static_cast<float>(m_buttonLifeTime), [&package] { package.HideButton(); }, true)
                          .SetLink(WeakSelf());
    SetButtonID(package.ID());
    // The cooldown starts at the show, not at the hide: with a lifetime of 5 and a cooldown of 10,
    // a button shown at second 100 is hidden at 105 and the next may come from 110.
    _lastShowTime = Now();
}

void BoostManager::DisableFreeUI() {
    for (FreeBoosterPackage* package : {&m_cheerleaderBooster, &m_drinkingBooster})
        if (package->m_boosterCanvas && package->m_boosterCanvas->IsShown()) package->m_boosterCanvas->Hide();
}

float BoostManager::Now() const { return static_cast<float>(GetRuntime().GetTime().RealtimeSinceStartup()); }

// The timestamp starts at 0, so the first seconds on the real-time clock count as cooldown too.
bool BoostManager::IsButtonInCoolDown() const { return Now() - _lastShowTime < static_cast<float>(m_buttonCooldown); }

void BoostManager::ResetLastShownTime() { _lastShowTime = Now(); }

int BoostManager::LastButtonId() const {
    engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>();
    return prefs ? prefs->GetInt(LAST_ID_PREF, 0) : 0;
}

void BoostManager::SetButtonID(int id) {
    if (engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>()) prefs->SetInt(LAST_ID_PREF, id);
}

} // namespace game
