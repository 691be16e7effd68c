#pragma once
// The league in use (the remote TEAM_DATA when it holds a playable league, else the built-in
// one), the current opponent (the first one not yet beaten) and its team, and keeping the
// user's own team out of the league by giving that league team an unused identity.
#include "engine/core/Event.h"
#include "game/core/Singleton.h"
#include "game/players/OpponentTeams.h"

namespace game {

class OpponentTeamManager : public Singleton<OpponentTeamManager> {
public:
    static constexpr const char* DefeatedPrefKey = Opponent::DefeatedPrefKey;
    static constexpr const char* SelectedTeamPrefKey = "selected_team";
    static constexpr int DEFAULT_SELECTED_TEAM = 100;

    // A league team took another identity; the opponent's looks follow (Part of TeamChanged).
    static inline engine::Event<> TeamIdentitiesChanged;

    const OpponentTeamsData* m_opponentTeamsData = nullptr; // the game mode's asset, set before Awake

    void Awake() override;
    void Start() override; // sets up the leaderboard
    void OnEnable() override;  // follows TeamSelectionManager::OnTeamChanged
    void OnDisable() override;

    void TryGetTeamRemoteData();
    void SetCurrentTeam();
    void FindUnselectedAndChangeTeamList();
    // The user's own team ("selected_team", 100 until one is chosen).
    int SelectedTeamId() const;
    void TeamChanged(const OpponentTeamData& teamData);
    int GetDefeatedPlayerCount() const;
    const OpponentTeamData* GetNormalTeam(int currentTeamId) const;
    const OpponentTeamData* GetLegendTeam(int currentTeamId) const;

    const OpponentTeam& GetCurrentOpponentTeam() const { return _currentOpponentTeam; }
    const Opponent& GetCurrentOpponent() const { return _currentOpponent; }
    const std::vector<OpponentTeam>& OpponentTeams() const { return _currentOpponentTeams.opponentTeams(); }
    // The identity of the current opponent's team (the default one when none matches).
    const OpponentTeamData& CurrentTeamData() const;
    // Positions in the league of the current team and of the current opponent in it.
    int CurrentTeamIndex() const { return _currentTeamIndex; }
    int CurrentOpponentIndex() const { return _currentOpponentIndex; }
    // Per opponent of the current team, in playing order: beaten or not.
    std::vector<bool> CurrentTeamDefeats() const;

private:
    game::OpponentTeams _currentOpponentTeams;
    OpponentTeam _currentOpponentTeam;
    Opponent _currentOpponent;
    int _currentTeamIndex = 0;
    int _currentOpponentIndex = 0;
    engine::Connection _userTeamChanged;
};

} // namespace game
