/*
 * Keeps the user's team, counts taken win rewards and turns some of them into transfer offers.
 * Awake loads the cash pairs and restores the saved team. OnTeamDefeated advances the saved
 * counter and, when an offer is due, passes two teams and a cash pair to the offer screen. That
 * screen answers through SetTeam, which saves the choice with its cash and then updates the court,
 * the coin animation, the analytics and the listeners of OnTeamChanged.
 */
#include "game/players/TeamSelectionManager.h"

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/economy/RemoteKey.h"
#include "game/economy/ResourceAnimationController.h"
#include "game/players/OpponentTeamManager.h"
#include "game/players/TeamCourt.h"
#include "game/players/TeamSelectionUiController.h"
#include "game/services/GrovixEvents.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <set>
#include <string>

namespace game {

// OnTeamDefeated picks from these by counter modulo list size, so they are not used from the top
// down: with a range of 10, the offer at 10 takes index 3 (180, 250) and the one at 20 takes index
// 6 (640, 1600).
const CashPairs TeamSelectionManager::BUILT_IN_CASH_PAIRS = {{1000, 1500}, {100, 150}, {245, 375}, {180, 250},
                                                             {160, 400},   {320, 800}, {640, 1600}};

namespace {

// The casts matter: isspace is undefined for negative values, which a plain char can hold for
// non-ASCII bytes.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::optional<int> ParseInt(std::string_view s) {
    s = Trim(s);
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The number must fill the whole piece: " 12 " gives 12, while "12x", "+5", an empty piece or
    // a value too big for int gives nullopt.
    if (s.empty() || error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

} // namespace

// The first manager to wake becomes Instance. TeamInfoList must be set by then; without it the
// error is logged and the team falls back to a bare record with DEFAULT_TEAM_ID.
void TeamSelectionManager::Awake() {
    if (!Instance) Instance = this;
    InitializeCashPairs();
    if (!TeamInfoList) engine::Log::Error("TeamSelectionManager: no team list; set TeamInfoList before the manager wakes");
    const int defaultId = TeamInfoList ? TeamInfoList->DefaultTeamData().teamId : DEFAULT_TEAM_ID;
    const engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>();
    _teamInfo = GetSelectedTeam(prefs ? prefs->GetInt(SelectedTeamPrefKey, defaultId) : defaultId);
}

void TeamSelectionManager::OnDestroy() {
    // A second manager being destroyed must not clear the Instance that belongs to the first.
    if (Instance.Get() == this) Instance = nullptr;
}

// An id the list does not know gives the list's default team, so a stale saved id still yields a
// team. The reference points into the list or to a static record.
const OpponentTeamData& TeamSelectionManager::GetSelectedTeam(int id) const {
    static const OpponentTeamData none{.teamId = DEFAULT_TEAM_ID};
    if (!TeamInfoList) return none;
    const OpponentTeamData* mine = TeamInfoList->GetMyTeamData(id);
    return mine ? *mine : TeamInfoList->DefaultTeamData();
}

int TeamSelectionManager::GetTeamId() const {
    const engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>();
    return prefs ? prefs->GetInt(SelectedTeamPrefKey, DEFAULT_TEAM_ID) : DEFAULT_TEAM_ID;
}

// One bad piece rejects the whole text, so a half-read list is not used. "100,150; 245,375;" gives
// two pairs; "100,150;100,200" fails on the repeated left value.
std::optional<CashPairs> TeamSelectionManager::ParseCashPairs(std::string_view text) {
    CashPairs pairs;
    std::set<int> lefts;
    while (!text.empty()) {
        const size_t cut = text.find(';');
        const std::string_view piece = Trim(text.substr(0, cut));
        // The rest is cut off before the blank-piece test; otherwise the continue below would meet
        // the same blank piece for ever.
        text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
        if (piece.empty()) continue;
        const size_t comma = piece.find(',');
        if (comma == std::string_view::npos) return std::nullopt;
        const auto left = ParseInt(piece.substr(0, comma));
        // Takes all that follows the first comma, so "1,2,3" fails here on "2,3".
        const auto right = ParseInt(piece.substr(comma + 1));
        if (!left || !right || !lefts.insert(*left).second) return std::nullopt;
        pairs.emplace_back(*left, *right);
    }
    if (pairs.empty()) return std::nullopt;
    return pairs;
}

void TeamSelectionManager::InitializeCashPairs() {
    const RemoteKey key = RemoteKey::TRANSFER_OFFER_CASH_PAIRS;
    const std::string value =
        RemoteConfigUtility::GetInstance().GetRemoteWithKey(key, std::string(), GetRemoteKeyInfo(key).versioned);
    engine::Log::Info("team offer cash pairs: " + value);
    // Set first, so an empty or malformed remote value leaves a usable list. The list must not be
    // empty, because OnTeamDefeated divides by its size.
    _offerCashPairs = BUILT_IN_CASH_PAIRS;
    if (value.empty()) return;
    if (auto remote = ParseCashPairs(value))
        _offerCashPairs = std::move(*remote);
    else
        engine::Log::Warning("[REMOTE_CONFIG_UTIL] TRANSFER_OFFER_CASH_PAIRS is not \"left,right;...\" with distinct "
                             "left values; the built-in pairs are used");
}

std::optional<TransferOffer> TeamSelectionManager::OnTeamDefeated() {
    engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>();
    _offerIndex = (prefs ? prefs->GetInt(TransferOfferCounterPrefKey, 0) : 0) + 1;
    if (prefs) {
        // Counted and flushed before deciding on an offer, so a reward that brings none still
        // moves the counter on.
        prefs->SetInt(TransferOfferCounterPrefKey, _offerIndex);
        prefs->Flush();
    }
    const RemoteKey rangeKey = RemoteKey::TRANSFER_OFFER_RANGE;
    const float range =
        RemoteConfigUtility::GetInstance().GetRemoteWithKey(rangeKey, DEFAULT_OFFER_RANGE, GetRemoteKeyInfo(rangeKey).versioned);
    // A range of 0 would make every remainder NaN: no offers at all, as no remainder is 0.
    if (!(std::fmod(static_cast<float>(_offerIndex), range) == 0.0f)) return std::nullopt;
    OpponentTeamManager* league = OpponentTeamManager::Instance();
    TransferOffer offer;
    offer.normalTeam = league ? league->GetNormalTeam(_teamInfo.teamId) : nullptr;
    offer.legendTeam = league ? league->GetLegendTeam(_teamInfo.teamId) : nullptr;
    offer.cashPair = _offerCashPairs[static_cast<size_t>(_offerIndex) % _offerCashPairs.size()];
    offer.offerIndex = _offerIndex;
    // An offer needs both cards. A skipped one is not made up on the next reward: the counter has
    // moved on, so after a skip at 10 the next chance is at 20.
    if (!offer.normalTeam || !offer.legendTeam) {
        engine::Log::Warning("TeamSelectionManager: no team to offer; the offer is skipped");
        return std::nullopt;
    }
    if (TeamSelectionUiController* screen = TeamSelectionUiController::Instance())
        screen->Show(*offer.normalTeam, *offer.legendTeam, offer.cashPair);
    return offer;
}

void TeamSelectionManager::SetTeam(const OpponentTeamData& team, int cash) {
    // _teamInfo is a copy, so it does not depend on the caller's team staying alive.
    _teamInfo = team;
    engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>();
    CurrencyManager* currency = CurrencyManager::Instance();
    {
        // The new team and its bonus reach the disk together: a kill never keeps one without the other.
        std::optional<engine::Preferences::Group> group;
        // The group lives in the inner block, so it has ended by the time Flush is called below.
        if (prefs) {
            group.emplace(prefs->GroupWrites());
            prefs->SetInt(SelectedTeamPrefKey, team.teamId);
        }
        if (currency) currency->UpdateMoneyAmount(cash, SourceType::transfer_offer, true);
    }
    if (prefs) prefs->Flush();
    PaintCourt(team);
    if (auto* coins = ResourceAnimationController::Instance()) coins->PlayFromDefaultPoint(cash, true);
    SentEvent(team, cash);
    // Comes last, so listeners find TeamInfo, the saved id and the court already changed.
    OnTeamChanged.Invoke(team);
}

void TeamSelectionManager::SentEvent(const OpponentTeamData& team, int cash) const {
    // _offerIndex lives in memory and is 0 until OnTeamDefeated has run on this manager.
    GrovixEvents::Send("select_team", {{"team-id", team.name}, {"cash-amount", cash}, {"offer-index", _offerIndex}});
}

} // namespace game
