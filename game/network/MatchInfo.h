#pragma once
// The current online match as the client knows it, saved in the preference store after every
// state change (nothing reads it back but RestoreMatch).
#include "game/network/NakamaTypes.h"
#include "game/network/SocialStateEvents.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Preferences;
}

namespace game {

class MatchInfo {
public:
    static constexpr const char* MATCH_INFO_KEY = "nakama.matchInfo";

    explicit MatchInfo(std::string matchId) : m_matchId(std::move(matchId)) {}
    explicit MatchInfo(const JoinedMatch& match);

    // Nothing when no record (or no readable one) is saved.
    static std::optional<MatchInfo> RestoreMatch(const engine::Preferences& preferences);

    SocialMatchState GetMatchState() const { return m_matchState; }
    const std::string& GetMatchId() const { return m_matchId; }
    bool IsJoined() const { return m_isJoined; }
    const std::vector<NakamaUserInfo>& GetPresenceList() const { return m_presenceList; }
    void UpdateMatchState(SocialMatchState state, engine::Preferences* preferences);
    void OnPlayerJoined(const SocialPlayerUpdateMessage& message);
    void OnPlayerLeft(const SocialPlayerUpdateMessage& message);
    void InitPresenceList() { m_presenceList.clear(); }
    void SaveMatchState(engine::Preferences* preferences) const;

    nlohmann::json ToJson() const;

private:
    std::string m_matchId;
    bool m_isJoined = false;
    SocialMatchState m_matchState = SocialMatchState::Lobby;
    std::vector<NakamaUserInfo> m_presenceList;
};

} // namespace game
