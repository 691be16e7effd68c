/*
 * Reads the stat tables from JSON, checks them and holds the one set the game runs with. Read
 * takes each line through ReadTable and ReadProduct, then makes the checks that need a whole line.
 * Load just returns its tables; they take effect when passed to SetCurrent.
 */
#include "game/players/PlayerStatsTables.h"

#include <cmath>
#include <string>

namespace game {

namespace {

template <typename T>
void ReadProduct(const engine::JsonNode& node, Product<T>& product) {
    node.ExpectObject();
    engine::Field(node, "price", product.price);
    engine::Field(node, "yield", product.yield);
    if (product.price < 0) node.Member("price").Fail("expected a price of 0 or more");
    // Written as a negated >= so that NaN, which fails every comparison, is refused too; isfinite
    // refuses infinity.
    if (!(product.yield >= T{}) || !std::isfinite(static_cast<double>(product.yield)))
        node.Member("yield").Fail("expected a yield of 0 or more");
}

template <typename T>
void ReadTable(const engine::JsonNode& object, std::string_view name, std::vector<Product<T>>& table) {
    const engine::JsonNode list = object.Member(name);
    const size_t size = list.Size();
    if (size == 0) list.Fail("expected at least one product");
    // Replaces what the table held before, so reading into filled tables does not append.
    table.assign(size, {});
    for (size_t i = 0; i < size; ++i) ReadProduct(list.Element(i), table[i]);
}

PlayerStatsTables BuiltIn() {
    PlayerStatsTables tables;
    tables.Income = {{0, 10}};
    tables.Stamina = {{0, 24.0f}};
    // Two products, because the first is the owned accuracy (49) and the last is the maximum
    // (100).
    tables.Accuracy = {{0, 49}, {0, 100}};
    return tables;
}

PlayerStatsTables& CurrentTables() {
    // Built on the first call, so the tables are ready even for code that runs during static
    // initialisation.
    static PlayerStatsTables tables = BuiltIn();
    return tables;
}

} // namespace

void Read(const engine::JsonNode& node, PlayerStatsTables& tables) {
    node.ExpectObject();
    ReadTable(node, "Income", tables.Income);
    ReadTable(node, "Stamina", tables.Stamina);
    ReadTable(node, "Accuracy", tables.Accuracy);
    // front() and back() are valid here because ReadTable has refused empty lists.
    if (tables.Stamina.front().yield <= 0.0f) node.Member("Stamina").Element(0).Fail("expected a stamina above 0");
    if (tables.Accuracy.back().yield > 100)
        node.Member("Accuracy").Element(tables.Accuracy.size() - 1).Fail("expected an accuracy of 100 or less");
    // Together with the check above this keeps the whole line at 100 or less, and lets MaxAccuracy
    // read just the last product. Yields of 60, 49, 100 pass; 49, 100, 90 fail at element 1.
    for (size_t i = 0; i < tables.Accuracy.size(); ++i)
        if (tables.Accuracy[i].yield > tables.Accuracy.back().yield)
            node.Member("Accuracy").Element(i).Fail("expected no accuracy above the last product's");
}

// Upgrades cannot be bought yet, so the owned level of every line is product 0.
int32_t PlayerStatsTables::CurrentIncome() const { return Income.empty() ? 0 : Income.front().yield; }
float PlayerStatsTables::CurrentStamina() const { return Stamina.empty() ? 0.0f : Stamina.front().yield; }
int32_t PlayerStatsTables::CurrentAccuracy() const { return Accuracy.empty() ? 0 : Accuracy.front().yield; }
float PlayerStatsTables::FirstStamina() const { return Stamina.empty() ? 0.0f : Stamina.front().yield; }
int32_t PlayerStatsTables::MaxAccuracy() const { return Accuracy.empty() ? 0 : Accuracy.back().yield; }

PlayerStatsTables PlayerStatsTables::Load(const std::filesystem::path& dataFolder) {
    return engine::LoadJsonAsset<PlayerStatsTables>(dataFolder / "playerstats.json", "data/playerstats.json");
}

const PlayerStatsTables& PlayerStatsTables::Current() { return CurrentTables(); }
// Assigns into the same object, so a reference from Current() sees the new tables, but references
// to single products do not survive the call.
void PlayerStatsTables::SetCurrent(PlayerStatsTables tables) { CurrentTables() = std::move(tables); }

} // namespace game
