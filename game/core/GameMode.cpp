/*
 * Reads levels and the game mode from JSON. A level needs only its name, while a game mode must
 * supply both ball templates through its nested constants.
 */
#include "game/core/GameMode.h"

namespace game {

void Read(const engine::JsonNode& node, Level& level) {
    engine::Field(node, "name", level.name);
    // A holder left out keeps its empty prefab, for which the spawners place nothing.
    engine::OptionalField(node, "userDataHolder", level.userDataHolder);
    engine::OptionalField(node, "opponentDataHolder", level.opponentDataHolder);
    engine::OptionalField(node, "courtDataHolder", level.courtDataHolder);
    engine::OptionalField(node, "readableDataHolders", level.readableDataHolders);
}

void Read(const engine::JsonNode& node, ConstantDataHolders& holders) {
    engine::Field(node, "BallPrefab", holders.BallPrefab);
    engine::Field(node, "OpponentBallPrefab", holders.OpponentBallPrefab);
}

void Read(const engine::JsonNode& node, GameMode& mode) {
    engine::Field(node, "constantDataHolders", mode.constantDataHolders);
}

} // namespace game
