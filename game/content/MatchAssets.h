#pragma once
// The league (data/league.json: the teams and the leaderboard's bands) and the match clock
// and versus staging (data/match.json), as the match's content reads them.
#include "engine/storage/JsonAsset.h"
#include "game/core/CameraSection.h"
#include "game/core/DataHolder.h"
#include "game/players/LeaderboardData.h"
#include "game/players/OpponentTeams.h"

namespace game {

struct LeagueAsset {
    OpponentTeamsData teams;
    LeaderboardData leaderboard;
};

void Read(const engine::JsonNode& node, LeagueAsset& asset);

struct MatchAsset {
    float levelLength = 60.0f;
    CameraSection versusCamera;
    DataHolder versusUser;
    DataHolder versusOpponent;
};

void Read(const engine::JsonNode& node, MatchAsset& asset);

} // namespace game
