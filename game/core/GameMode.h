#pragma once
// Data assets of the game flow: levels (what the level clone spawns) and the game mode.
#include "game/core/DataHolder.h"

#include <string>
#include <vector>

namespace game {

struct Level {
    std::string name;
    PlayerDataHolder userDataHolder;
    PlayerDataHolder opponentDataHolder;
    DataHolder courtDataHolder;
    std::vector<DataHolder> readableDataHolders;
};

struct ConstantDataHolders {
    std::string BallPrefab;         // template of the user's ball
    std::string OpponentBallPrefab; // template of the opponent's ball
};

struct GameMode {
    ConstantDataHolders constantDataHolders;
};

void Read(const engine::JsonNode& node, Level& level);
void Read(const engine::JsonNode& node, ConstantDataHolders& holders);
void Read(const engine::JsonNode& node, GameMode& mode);

} // namespace game
