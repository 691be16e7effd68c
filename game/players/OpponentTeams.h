#pragma once
// The league: opponent teams in playing order, each a list of opponents whose last one is
// its boss, and the team identities (name, logo, colours, uniform, court) matched to league
// teams by team id. The league records read the same JSON the remote TEAM_DATA value holds:
//   {"_opponentTeams":[{"teamId":1,"players":[{"id":11,"stats":{"accuracy":40,"stamina":20}}]}]}
#include "engine/storage/JsonAsset.h"
#include "game/players/UniformName.h"

#include <glm/vec4.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct OpponentStats {
    int accuracy = 0; // percent, before the difficulty multiplier
    int stamina = 0;  // the unit of a stamina upgrade's yield
};

struct Opponent {
    static constexpr const char* DefeatedPrefKey = "Defeated_OpponentId_";

    int id = 0; // keys its defeated flag
    OpponentStats stats;

    bool defeated() const;
    void SetDefeated() const;
};

struct OpponentTeam {
    int teamId = 0;
    std::vector<Opponent> players; // in playing order; the last one is the boss

    bool bossDefeated() const { return GetLastOpponent().defeated(); }
    // The first undefeated player, or the first player when every one is beaten.
    Opponent GetNextOpponent() const;
    std::optional<Opponent> GetNextUndefeatedOpponent() const;
    Opponent GetLastOpponent() const;
};

struct OpponentTeams {
    std::vector<OpponentTeam> _opponentTeams = std::vector<OpponentTeam>(5);

    std::vector<OpponentTeam>& opponentTeams() { return _opponentTeams; }
    const std::vector<OpponentTeam>& opponentTeams() const { return _opponentTeams; }
    OpponentTeam GetLastTeam() const { return _opponentTeams.empty() ? OpponentTeam{} : _opponentTeams.back(); }

    // A league the game can play: at least one team, every team with at least one opponent,
    // opponent ids unique, stamina at least 1, accuracy at least 0. Empty when it is; else
    // what is wrong, for the log.
    std::string Problem() const;
    // Parses the remote text; nullopt (with the reason in *why) when it is not valid JSON of
    // this shape or not playable. Unknown members are ignored.
    static std::optional<OpponentTeams> Parse(std::string_view json, std::string* why = nullptr);
};

// How a team looks: its colours, the court it plays on and its procedurally drawn logo.
struct OpponentTeamData {
    int teamId = 0;
    std::string name;
    std::string logo;      // sprite name in the atlas; may be empty
    std::string logoShape; // how the logo is drawn: shield, circle, diamond, hexagon, crown
    glm::vec4 jerseyColor{1.0f};
    glm::vec4 shortsColor{1.0f};
    glm::vec4 trimColor{1.0f};
    UniformName uniformName = UniformName::NoTeam;
    glm::vec4 courtColor{0.24f, 0.44f, 0.71f, 1.0f}; // the floor
    glm::vec4 keyColor{0.85f, 0.41f, 0.23f, 1.0f};   // the painted area under the basket
    bool isLegendTeam = false;
};

// The figure materials a team's uniform paints, by material name.
std::map<std::string, glm::vec4, std::less<>> UniformColours(const OpponentTeamData& team);

enum class SkinColor : int32_t { NONE = 0, White = 1, Black = 2 };
enum class HairColor : int32_t { Black = 1, Red = 2, White = 3, Brown = 4, Blonde = 5 };

struct OpponentVisual {
    SkinColor skinColor = SkinColor::White;
    HairColor hairColor = HairColor::Black;
};

struct OpponentVisualData {
    int id = 0; // the opponent's id
    OpponentVisual visual;
};

glm::vec4 ToColor(SkinColor skin);
glm::vec4 ToColor(HairColor hair);

// The league asset (data/league.json): the built-in league, every team identity and the
// opponents' skin and hair.
struct OpponentTeamsData {
    game::OpponentTeams OpponentTeams;
    OpponentTeamData _defaultTeamData;
    std::vector<OpponentTeamData> _opponentTeamDatas;
    OpponentVisualData _defaultVisual;
    std::vector<OpponentVisualData> _opponentVisuals;

    const OpponentTeamData& DefaultTeamData() const { return _defaultTeamData; }
    const std::vector<OpponentTeamData>& GetAllTeamData() const { return _opponentTeamDatas; }
    const OpponentTeamData* GetMyTeamData(int teamId) const;
    const OpponentTeamData& GetTeamDataByTeamId(int teamId) const;
    const OpponentVisual& GetOpponentVisual(int id) const;
};

void Read(const engine::JsonNode& node, UniformName& uniform);
void Read(const engine::JsonNode& node, SkinColor& skin);
void Read(const engine::JsonNode& node, HairColor& hair);
void Read(const engine::JsonNode& node, OpponentStats& stats);
void Read(const engine::JsonNode& node, Opponent& opponent);
void Read(const engine::JsonNode& node, OpponentTeam& team);
void Read(const engine::JsonNode& node, OpponentTeams& teams);
void Read(const engine::JsonNode& node, OpponentTeamData& data);
void Read(const engine::JsonNode& node, OpponentVisualData& data);
void Read(const engine::JsonNode& node, OpponentTeamsData& data);

} // namespace game
