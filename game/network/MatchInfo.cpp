/*
 * Holds the match's id, state and players and converts them to and from one JSON text in the
 * preference store. A state change saves the whole record, while joins and leaves change only the
 * list in memory and reach the store with the next save.
 */
#include "game/network/MatchInfo.h"

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"

#include <algorithm>

namespace game {

// Built from a join reply, the match counts as joined; built from an id alone, it does not.
MatchInfo::MatchInfo(const JoinedMatch& match) : m_matchId(match.Id), m_isJoined(true) {
    for (const protocol::Presence& p : match.Presences) m_presenceList.push_back({p.username, p.userId});
}

void MatchInfo::UpdateMatchState(SocialMatchState state, engine::Preferences* preferences) {
    m_matchState = state;
    SaveMatchState(preferences);
}

void MatchInfo::OnPlayerJoined(const SocialPlayerUpdateMessage& message) {
    // A second join message for the same user id adds nothing, and the name stored first stays.
    const bool known = std::any_of(m_presenceList.begin(), m_presenceList.end(),
                                   [&](const NakamaUserInfo& u) { return u.UserId == message.userId; });
    if (!known) m_presenceList.push_back({message.userName, message.userId});
}

void MatchInfo::OnPlayerLeft(const SocialPlayerUpdateMessage& message) {
    auto it = std::find_if(m_presenceList.begin(), m_presenceList.end(),
                           [&](const NakamaUserInfo& u) { return u.UserId == message.userId; });
    if (it != m_presenceList.end()) m_presenceList.erase(it);
}

nlohmann::json MatchInfo::ToJson() const {
    nlohmann::json presences = nlohmann::json::array();
    for (const NakamaUserInfo& u : m_presenceList) presences.push_back({{"UserName", u.UserName}, {"UserId", u.UserId}});
    // RestoreMatch looks for these same keys, and the state is stored as its number, so renaming a
    // key or renumbering the enum changes how saved records are read.
    return {{"m_matchId", m_matchId},
            {"m_isJoined", m_isJoined},
            {"m_matchState", static_cast<int32_t>(m_matchState)},
            {"m_presenceList", presences}};
}

void MatchInfo::SaveMatchState(engine::Preferences* preferences) const {
    // Without a store nothing is written, but UpdateMatchState has already changed the state in
    // memory.
    if (!preferences) return;
    preferences->SetString(MATCH_INFO_KEY, ToJson().dump());
    preferences->Save();
}

std::optional<MatchInfo> MatchInfo::RestoreMatch(const engine::Preferences& preferences) {
    const std::string text = preferences.GetString(MATCH_INFO_KEY, "");
    // all_of is true for empty text, so a record that was never saved ends here without the
    // warning below.
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); })) return std::nullopt;
    // With exceptions turned off, broken text yields a discarded value, which is not an object and
    // so gets the warning.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("m_matchId") || !json["m_matchId"].is_string()) {
        engine::Log::Warning("network: the saved match record is not readable; ignored");
        return std::nullopt;
    }
    MatchInfo info(json["m_matchId"].get<std::string>());
    if (json.contains("m_isJoined") && json["m_isJoined"].is_boolean()) info.m_isJoined = json["m_isJoined"].get<bool>();
    if (json.contains("m_matchState") && json["m_matchState"].is_number_integer()) {
        const int state = json["m_matchState"].get<int>();
        // The range is checked before the cast: a stored 3 is taken over, while 0 or 9 leaves the
        // default Lobby.
        if (state >= 1 && state <= 4) info.m_matchState = static_cast<SocialMatchState>(state);
    }
    // Entries without a text UserId are skipped, since joins and leaves find players by that id.
    if (json.contains("m_presenceList") && json["m_presenceList"].is_array())
        for (const auto& u : json["m_presenceList"])
            if (u.is_object() && u.value("UserId", nlohmann::json()).is_string())
                info.m_presenceList.push_back({u.value("UserName", std::string()), u["UserId"].get<std::string>()});
    return info;
}

} // namespace game
