/*
 * Fills the league and match assets from JSON, with the teams read from the league file's top
 * level.
 */
#include "game/content/MatchAssets.h"

namespace game {

void Read(const engine::JsonNode& node, LeagueAsset& asset) {
    Read(node, asset.teams);
    engine::Field(node, "leaderboard", asset.leaderboard);
}

void Read(const engine::JsonNode& node, MatchAsset& asset) {
    engine::Field(node, "m_levelLength", asset.levelLength);
    // Rejecting zero and below lets BuildMatchScene fall back on this length without checking it.
    if (asset.levelLength <= 0.0f) node.Member("m_levelLength").Fail("expected above 0");
    const engine::JsonNode versus = node.Member("versus");
    engine::Field(versus, "m_versusCamSection", asset.versusCamera);
    engine::Field(versus, "m_userDataHolder", asset.versusUser);
    engine::Field(versus, "m_opponentDataHolder", asset.versusOpponent);
}

} // namespace game
