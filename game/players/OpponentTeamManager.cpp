/*
 * Loads the league in Awake and then walks it in playing order to find where the user stands,
 * reading the saved beaten flags through Opponent::defeated. SetCurrentTeam works on whatever
 * league TryGetTeamRemoteData left behind, so the two run in that order. The current team and
 * opponent are copies held beside the league, so a change to a league team has to be made to the
 * copy as well, as TeamChanged does. TeamChanged runs when the user picks a team or through
 * FindUnselectedAndChangeTeamList, and announces a swap with TeamIdentitiesChanged.
 */
#include "game/players/OpponentTeamManager.h"

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/economy/RemoteKey.h"
#include "game/players/ScrollerController.h"
#include "game/players/TeamSelectionManager.h"
#include "game/ui/RandomExtensions.h"

#include <algorithm>
#include <set>

namespace game {

void OpponentTeamManager::Awake() {
    TryGetTeamRemoteData();
    SetCurrentTeam();
}

// In Start, so the leaderboard built after the league is there to set up.
void OpponentTeamManager::Start() {
    if (auto* leaderboard = GetRuntime().GetScene().FindFirstObjectOfType<ScrollerController>()) leaderboard->Init();
}

// The handler captures a bare this, so the connection is kept in a member for OnDisable to drop.
void OpponentTeamManager::OnEnable() {
    _userTeamChanged = TeamSelectionManager::OnTeamChanged.Connect([this](const OpponentTeamData& team) { TeamChanged(team); });
}

void OpponentTeamManager::OnDisable() { _userTeamChanged.Disconnect(); }

void OpponentTeamManager::TryGetTeamRemoteData() {
    if (!m_opponentTeamsData) {
        engine::Log::Error("OpponentTeamManager: no league data; set m_opponentTeamsData before the manager wakes");
        // One team with id 0 and one default opponent, so that SetCurrentTeam still finds an entry
        // to select.
        _currentOpponentTeams = {};
        _currentOpponentTeams._opponentTeams = {OpponentTeam{.teamId = 0, .players = {Opponent{}}}};
        return;
    }
    // Copied because TeamChanged rewrites team ids and the asset is const. The copy stays in use
    // when the remote text is empty or rejected; a valid remote league replaces it whole.
    _currentOpponentTeams = m_opponentTeamsData->OpponentTeams;
    const RemoteKey key = RemoteKey::TEAM_DATA;
    const std::string text =
        RemoteConfigUtility::GetInstance().GetRemoteWithKey(key, std::string(), GetRemoteKeyInfo(key).versioned);
    if (text.empty()) return;
    std::string why;
    if (auto remote = game::OpponentTeams::Parse(text, &why))
        _currentOpponentTeams = std::move(*remote);
    else
        engine::Log::Warning("[REMOTE_CONFIG_UTIL] TEAM_DATA ignored, the built-in league is used: " + why);
}

// Picks the first unbeaten opponent and stores it with its position. With two teams of three,
// where the first team and the first player of the second are beaten, the result is team index 1,
// opponent index 1. Both entries are copied, so a flag saved later moves the selection only when
// this runs again.
void OpponentTeamManager::SetCurrentTeam() {
    const auto& teams = _currentOpponentTeams.opponentTeams();
    for (size_t t = 0; t < teams.size(); ++t) {
        for (size_t p = 0; p < teams[t].players.size(); ++p) {
            if (teams[t].players[p].defeated()) continue;
            _currentOpponentTeam = teams[t];
            _currentOpponent = teams[t].players[p];
            _currentTeamIndex = static_cast<int>(t);
            _currentOpponentIndex = static_cast<int>(p);
            return;
        }
    }
    // Everybody beaten: the final boss is played again for ever.
    _currentOpponentTeam = _currentOpponentTeams.GetLastTeam();
    _currentOpponent = _currentOpponentTeam.GetLastOpponent();
    // An empty list would give -1, so both indices are held at 0.
    _currentTeamIndex = std::max(0, static_cast<int>(teams.size()) - 1);
    _currentOpponentIndex = std::max(0, static_cast<int>(_currentOpponentTeam.players.size()) - 1);
}

int OpponentTeamManager::SelectedTeamId() const {
    const engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>();
    return prefs ? prefs->GetInt(SelectedTeamPrefKey, DEFAULT_SELECTED_TEAM) : DEFAULT_SELECTED_TEAM;
}

void OpponentTeamManager::FindUnselectedAndChangeTeamList() {
    if (!m_opponentTeamsData) return;
    // A saved team that matches no identity keeps the league as it is.
    if (const OpponentTeamData* mine = m_opponentTeamsData->GetMyTeamData(SelectedTeamId())) TeamChanged(*mine);
}

// Gives the league team that wears the user's identity the first identity no league team uses.
// With league ids 1, 2, 3 and non-default identities 1 to 5 in order, choosing 2 turns the league
// into 1, 4, 3. Only the id changes: the players stay, and so do their beaten flags, which are
// keyed by opponent id.
void OpponentTeamManager::TeamChanged(const OpponentTeamData& teamData) {
    if (!m_opponentTeamsData) return;
    std::vector<const OpponentTeamData*> candidates;
    bool defaultSkipped = false;
    const int defaultId = m_opponentTeamsData->DefaultTeamData().teamId;
    for (const OpponentTeamData& data : m_opponentTeamsData->GetAllTeamData()) {
        if (!defaultSkipped && data.teamId == defaultId) {
            defaultSkipped = true;
            continue;
        }
        candidates.push_back(&data);
    }
    std::set<int> used;
    for (const OpponentTeam& team : _currentOpponentTeams.opponentTeams()) used.insert(team.teamId);
    const auto replacement =
        std::find_if(candidates.begin(), candidates.end(), [&](const OpponentTeamData* c) { return !used.contains(c->teamId); });
    // Every identity already in the league: the user's team stays where it is.
    if (replacement == candidates.end()) return;
    bool changed = false;
    for (OpponentTeam& team : _currentOpponentTeams.opponentTeams()) {
        if (team.teamId != teamData.teamId) continue;
        team.teamId = (*replacement)->teamId;
        changed = true;
    }
    if (!changed) return;
    // The current team is a separate copy and must follow before the event, because listeners read
    // the identity through CurrentTeamData.
    if (_currentOpponentTeam.teamId == teamData.teamId) _currentOpponentTeam.teamId = (*replacement)->teamId;
    TeamIdentitiesChanged.Invoke();
}

int OpponentTeamManager::GetDefeatedPlayerCount() const {
    int count = 0;
    for (const OpponentTeam& team : _currentOpponentTeams.opponentTeams())
        count += static_cast<int>(std::count_if(team.players.begin(), team.players.end(),
                                                [](const Opponent& o) { return o.defeated(); }));
    return count;
}

namespace {

// Takes the list by value, so erasing touches only this copy. Each id removes at most one entry
// and an id not in the list is ignored: 1, 2, 3 without {1, 2} leaves 3. Returns null when nothing
// is left to draw from.
const OpponentTeamData* PickWithout(std::vector<const OpponentTeamData*> list, std::initializer_list<int> removeFirst) {
    for (int id : removeFirst) {
        auto it = std::find_if(list.begin(), list.end(), [id](const OpponentTeamData* d) { return d->teamId == id; });
        if (it != list.end()) list.erase(it);
    }
    return list.empty() ? nullptr : RandomExtensions::GetRandom(list);
}

} // namespace

// The result points into the asset's list, or is null without an asset or a remaining candidate.
// Unlike the legend draw, this one also leaves out the default team.
const OpponentTeamData* OpponentTeamManager::GetNormalTeam(int currentTeamId) const {
    if (!m_opponentTeamsData) return nullptr;
    std::vector<const OpponentTeamData*> normal;
    for (const OpponentTeamData& data : m_opponentTeamsData->GetAllTeamData())
        if (!data.isLegendTeam) normal.push_back(&data);
    return PickWithout(std::move(normal), {m_opponentTeamsData->DefaultTeamData().teamId, currentTeamId});
}

const OpponentTeamData* OpponentTeamManager::GetLegendTeam(int currentTeamId) const {
    if (!m_opponentTeamsData) return nullptr;
    std::vector<const OpponentTeamData*> legend;
    for (const OpponentTeamData& data : m_opponentTeamsData->GetAllTeamData())
        if (data.isLegendTeam) legend.push_back(&data);
    return PickWithout(std::move(legend), {currentTeamId});
}

std::vector<bool> OpponentTeamManager::CurrentTeamDefeats() const {
    std::vector<bool> defeats;
    for (const Opponent& opponent : _currentOpponentTeam.players) defeats.push_back(opponent.defeated());
    return defeats;
}

const OpponentTeamData& OpponentTeamManager::CurrentTeamData() const {
    // Static, so the returned reference stays valid after the call when there is no asset.
    static const OpponentTeamData none;
    return m_opponentTeamsData ? m_opponentTeamsData->GetTeamDataByTeamId(_currentOpponentTeam.teamId) : none;
}

} // namespace game
