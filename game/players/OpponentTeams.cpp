/*
 * Implements the league records: beaten flags, the playability check, the lookup of team
 * identities and opponent visuals, and the readers that fill them from JSON. Beaten state is not
 * stored in the records but looked up in the preferences by opponent id, so every copy of an
 * opponent gives the same answer. The remote text and the built-in asset pass the same Problem
 * check. A bad remote league is turned into nullopt and a reason by Parse, while a bad built-in
 * one is reported as a failure of its JSON member.
 */
#include "game/players/OpponentTeams.h"

#include "engine/storage/Preferences.h"
#include "game/core/Singleton.h"

#include <set>

namespace game {

// The key is the prefix followed by the id, so opponent 11 uses "Defeated_OpponentId_11". Without
// preferences nobody counts as beaten.
bool Opponent::defeated() const {
    const engine::Preferences* prefs = CurrentPreferences();
    return prefs && prefs->GetInt(DefeatedPrefKey + std::to_string(id), 0) != 0;
}

// Const because it changes the saved flag and not the record. Without preferences the win is not
// recorded.
void Opponent::SetDefeated() const {
    if (engine::Preferences* prefs = CurrentPreferences()) prefs->SetInt(DefeatedPrefKey + std::to_string(id), 1);
}

// A team without players yields a default Opponent with id 0, so callers get a value in every
// case.
Opponent OpponentTeam::GetNextOpponent() const {
    if (auto next = GetNextUndefeatedOpponent()) return *next;
    return players.empty() ? Opponent{} : players.front();
}

std::optional<Opponent> OpponentTeam::GetNextUndefeatedOpponent() const {
    for (const Opponent& opponent : players)
        if (!opponent.defeated()) return opponent;
    return std::nullopt;
}

Opponent OpponentTeam::GetLastOpponent() const { return players.empty() ? Opponent{} : players.back(); }

// Stops at the first problem found, and the team number in the message is a position counted from
// 0. Code that picks the current opponent relies on every team having a player.
std::string OpponentTeams::Problem() const {
    if (_opponentTeams.empty()) return "no team";
    // One set for the whole league, not one per team: the beaten flag is keyed by opponent id
    // alone, so two opponents with id 11 in different teams would be beaten together.
    std::set<int> ids;
    for (size_t t = 0; t < _opponentTeams.size(); ++t) {
        const OpponentTeam& team = _opponentTeams[t];
        // A default-constructed league holds five teams without players, so one that was never
        // filled in is rejected here at team 0.
        if (team.players.empty()) return "team " + std::to_string(t) + " has no players";
        for (const Opponent& opponent : team.players) {
            const std::string name = "opponent " + std::to_string(opponent.id);
            if (!ids.insert(opponent.id).second) return name + ": id used twice";
            // Without stamina the opponent would rest for ever and never shoot.
            if (opponent.stats.stamina < 1) return name + ": stamina below 1";
            if (opponent.stats.accuracy < 0) return name + ": accuracy below 0";
        }
    }
    return {};
}

// Turns a DataError from the parser and a failed playability check into the same result, nullopt,
// so the caller can keep the league it has. The reason is written only when why is given.
std::optional<OpponentTeams> OpponentTeams::Parse(std::string_view json, std::string* why) {
    try {
        OpponentTeams teams = engine::ParseJsonAsset<OpponentTeams>(json, "TEAM_DATA");
        if (std::string problem = teams.Problem(); !problem.empty()) {
            if (why) *why = "TEAM_DATA: " + problem;
            return std::nullopt;
        }
        return teams;
    } catch (const engine::DataError& e) {
        if (why) *why = e.what();
        return std::nullopt;
    }
}

// The keys must match the figure's material names. Hair is not part of the uniform;
// OpponentVisualController adds it to the map.
std::map<std::string, glm::vec4, std::less<>> UniformColours(const OpponentTeamData& team) {
    return {{"Jersey", team.jerseyColor}, {"Shorts", team.shortsColor}, {"Trim", team.trimColor}};
}

glm::vec4 ToColor(SkinColor skin) {
    switch (skin) {
    case SkinColor::Black: return {0.36f, 0.23f, 0.15f, 1.0f};
    case SkinColor::White: return {0.93f, 0.76f, 0.63f, 1.0f};
    // NONE shares the medium tone below with values outside the enumeration, so every input gets a
    // colour.
    case SkinColor::NONE: break;
    }
    return {0.80f, 0.58f, 0.43f, 1.0f};
}

glm::vec4 ToColor(HairColor hair) {
    switch (hair) {
    case HairColor::Red: return {0.62f, 0.20f, 0.08f, 1.0f};
    case HairColor::White: return {0.90f, 0.90f, 0.88f, 1.0f};
    case HairColor::Brown: return {0.35f, 0.22f, 0.12f, 1.0f};
    case HairColor::Blonde: return {0.90f, 0.76f, 0.42f, 1.0f};
    // Black is also the result for values outside the enumeration.
    case HairColor::Black: break;
    }
    return {0.08f, 0.06f, 0.05f, 1.0f};
}

// Returns the first match as a pointer into the list, so it holds only while the list is
// unchanged. The default identity is found here only if it is listed among the team data too.
const OpponentTeamData* OpponentTeamsData::GetMyTeamData(int teamId) const {
    for (const OpponentTeamData& data : _opponentTeamDatas)
        if (data.teamId == teamId) return &data;
    return nullptr;
}

// Never fails: an unknown id gets the default identity, where GetMyTeamData would return null.
const OpponentTeamData& OpponentTeamsData::GetTeamDataByTeamId(int teamId) const {
    const OpponentTeamData* data = GetMyTeamData(teamId);
    return data ? *data : _defaultTeamData;
}

// Only the visual of the default entry is used for an unknown opponent; the id stored with it
// plays no part.
const OpponentVisual& OpponentTeamsData::GetOpponentVisual(int id) const {
    for (const OpponentVisualData& data : _opponentVisuals)
        if (data.id == id) return data.visual;
    return _defaultVisual.visual;
}

void Read(const engine::JsonNode& node, OpponentStats& stats) {
    engine::Field(node, "accuracy", stats.accuracy);
    engine::Field(node, "stamina", stats.stamina);
}

void Read(const engine::JsonNode& node, Opponent& opponent) {
    engine::Field(node, "id", opponent.id);
    engine::Field(node, "stats", opponent.stats);
}

void Read(const engine::JsonNode& node, OpponentTeam& team) {
    engine::Field(node, "teamId", team.teamId);
    engine::Field(node, "players", team.players);
}

void Read(const engine::JsonNode& node, OpponentTeams& teams) { engine::Field(node, "_opponentTeams", teams._opponentTeams); }

// Enumerations are stored by name.
void Read(const engine::JsonNode& node, UniformName& uniform) {
    engine::ReadEnumName(node, uniform,
                         {{"LA_Pumas", UniformName::LA_Pumas},
                          {"BostonGreenbulls", UniformName::BostonGreenbulls},
                          {"NY_Falcons", UniformName::NY_Falcons},
                          {"IllinoisWolves", UniformName::IllinoisWolves},
                          {"BayRidgeBeasts", UniformName::BayRidgeBeasts},
                          {"WisconsinVipers", UniformName::WisconsinVipers},
                          {"StateEmperors", UniformName::StateEmperors},
                          {"NestGiants", UniformName::NestGiants},
                          {"NoTeam", UniformName::NoTeam}});
}

// NONE has no name in this table.
void Read(const engine::JsonNode& node, SkinColor& skin) {
    engine::ReadEnumName(node, skin, {{"White", SkinColor::White}, {"Black", SkinColor::Black}});
}

void Read(const engine::JsonNode& node, HairColor& hair) {
    engine::ReadEnumName(node, hair,
                         {{"Black", HairColor::Black},
                          {"Red", HairColor::Red},
                          {"White", HairColor::White},
                          {"Brown", HairColor::Brown},
                          {"Blonde", HairColor::Blonde}});
}

// The last argument, where there is one, is the fallback value. The jersey colour has to be read
// before the shorts, which fall back to it. Court and key colours pass their current values, so
// the defaults set in the struct remain.
void Read(const engine::JsonNode& node, OpponentTeamData& data) {
    engine::Field(node, "teamId", data.teamId);
    engine::Field(node, "name", data.name);
    engine::Field(node, "logo", data.logo, std::string());
    engine::Field(node, "logoShape", data.logoShape, std::string("shield"));
    engine::ColorField(node, "jerseyColor", data.jerseyColor);
    engine::ColorField(node, "shortsColor", data.shortsColor, data.jerseyColor);
    engine::ColorField(node, "trimColor", data.trimColor, glm::vec4(1.0f));
    engine::Field(node, "uniformName", data.uniformName);
    engine::ColorField(node, "courtColor", data.courtColor, data.courtColor);
    engine::ColorField(node, "keyColor", data.keyColor, data.keyColor);
    engine::Field(node, "isLegendTeam", data.isLegendTeam, false);
}

void Read(const engine::JsonNode& node, OpponentVisualData& data) {
    engine::Field(node, "id", data.id);
    engine::Field(node, "skinColor", data.visual.skinColor);
    engine::Field(node, "hairColor", data.visual.hairColor);
}

void Read(const engine::JsonNode& node, OpponentTeamsData& data) {
    // Reads from the same node, because the league sits at the top level of the asset in the shape
    // the remote text has.
    Read(node, data.OpponentTeams);
    if (std::string problem = data.OpponentTeams.Problem(); !problem.empty())
        node.Member("_opponentTeams").Fail(problem);
    engine::Field(node, "defaultTeamData", data._defaultTeamData);
    engine::Field(node, "teamData", data._opponentTeamDatas);
    engine::Field(node, "defaultVisual", data._defaultVisual);
    engine::Field(node, "opponentVisuals", data._opponentVisuals);
}

} // namespace game
