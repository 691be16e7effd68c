#pragma once
// One level of an upgrade line: what it costs and the stat value it gives. Product 0 of a
// table is the starting level, owned from the start; its price is never paid.
//
// A table travels as {"data":[{"price":100,"yield":49}, ...]} (UpgradeJson): the remote
// value of a line, and what the authoring tool writes. Reading checks every product, so a
// table is taken whole or refused whole.
#include "engine/storage/JsonAsset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

template <typename T>
struct Product {
    int32_t price = 0;
    T yield{};

    bool operator==(const Product&) const = default;
};

// The JSON wrapper of one table.
template <typename T>
struct UpgradeJson {
    std::vector<Product<T>> data;
};

// Why a product cannot be used, or empty: a negative price, or a negative or non-finite yield.
template <typename T>
std::string ProductProblem(const Product<T>& product);

// A list of at least one checked product.
void ReadProducts(const engine::JsonNode& node, std::vector<Product<int32_t>>& products);
void ReadProducts(const engine::JsonNode& node, std::vector<Product<float>>& products);

void Read(const engine::JsonNode& node, UpgradeJson<int32_t>& table);
void Read(const engine::JsonNode& node, UpgradeJson<float>& table);

// Members in the order "price", "yield"; stamina yields keep their decimal point (24.0).
nlohmann::json ToJson(const std::vector<Product<int32_t>>& products);
nlohmann::json ToJson(const std::vector<Product<float>>& products);
// The remote value of a table: {"data":[...]} on one line, written straight to text (a sheet
// of 100,000 rows would otherwise be held again as a JSON tree).
std::string ToJsonText(const std::vector<Product<int32_t>>& products);
std::string ToJsonText(const std::vector<Product<float>>& products);

} // namespace game
