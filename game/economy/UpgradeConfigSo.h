#pragma once
// The built-in price and yield tables of the three upgrade lines (data/upgradeconfig.json,
// authored as CSV sheets with app/tools/dribblon-tables), and the run-time choice of each
// line's table: a remote value that holds a whole, valid table wins; anything else (blank,
// not JSON, empty, a product missing a field or out of range) is refused whole with one
// log line and the built-in table is used.
#include "game/economy/Product.h"

#include <filesystem>
#include <string>
#include <vector>

namespace game {

struct UpgradeConfigSo {
    static constexpr const char* INCOME_CSV = "Income";
    static constexpr const char* STAMINA_CSV = "Stamina";
    static constexpr const char* ACCURACY_CSV = "Accuracy";

    std::vector<Product<int32_t>> Income;
    std::vector<Product<float>> Stamina;
    std::vector<Product<int32_t>> Accuracy;

    // Each called once by its line when the line is created; reads the remote configuration.
    std::vector<Product<int32_t>> GetIncome() const;
    std::vector<Product<float>> GetStamina() const;
    std::vector<Product<int32_t>> GetAccuracy() const;

    // Authoring: the three remote values ("Income", its JSON, "Stamina", ...), also logged.
    std::string ToJsonAll() const;
    // Authoring: every stamina yield × 4, in place.
    void SetStaminaYields();

    // Reads and checks the asset; a malformed file throws engine::DataError.
    static UpgradeConfigSo Load(const std::filesystem::path& dataFolder);
    // The tables the game runs with (set by the content loader); one product per line when none.
    static const UpgradeConfigSo& Current();
    static void SetCurrent(UpgradeConfigSo config);
};

// The asset's form: {"Income":[...], "Stamina":[...], "Accuracy":[...]}.
void Read(const engine::JsonNode& node, UpgradeConfigSo& config);
nlohmann::json ToJson(const UpgradeConfigSo& config);

// The rules a line's table must keep beyond its products' own: the first stamina is above 0
// (the unit of rest and per-shot cost); no accuracy above the last, which is at most 100 (the
// last is the range the success numbers are drawn from).
void CheckStaminaTable(const engine::JsonNode& node, const std::vector<Product<float>>& table);
void CheckAccuracyTable(const engine::JsonNode& node, const std::vector<Product<int32_t>>& table);

} // namespace game
