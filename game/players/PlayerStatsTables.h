#pragma once
// The built-in stat tables of the user (data/playerstats.json): income, stamina and accuracy
// products. Until upgrades can be bought the user owns product 0 of each line.
#include "engine/storage/JsonAsset.h"
#include "game/players/Product.h"

#include <filesystem>
#include <vector>

namespace game {

struct PlayerStatsTables {
    std::vector<Product<int32_t>> Income;
    std::vector<Product<float>> Stamina;
    std::vector<Product<int32_t>> Accuracy;

    // Yields of the levels the user owns (the last bought product of each line).
    int32_t CurrentIncome() const;
    float CurrentStamina() const;
    int32_t CurrentAccuracy() const;
    float FirstStamina() const;   // the base stamina: unit of the per-shot cost and rest speed
    int32_t MaxAccuracy() const;  // the highest accuracy that can be bought

    // Reads and checks data/playerstats.json; a malformed file throws engine::DataError.
    static PlayerStatsTables Load(const std::filesystem::path& dataFolder);

    // The tables the game runs with (set by the content loader); built-in defaults when none.
    static const PlayerStatsTables& Current();
    static void SetCurrent(PlayerStatsTables tables);
};

void Read(const engine::JsonNode& node, PlayerStatsTables& tables);

} // namespace game
