/*
 * Decides which price and yield table an upgrade line runs with, and loads and checks the built-in
 * tables. The getters pass a remote key, the built-in table and a rule check to ChooseTable, which
 * returns a copy of one table or the other, never a mix. The built-in set is a single shared
 * object that Current exposes and SetCurrent replaces. The same rule checks serve the asset and
 * the remote values, so both sources meet the same conditions.
 */
#include "game/economy/UpgradeConfigSo.h"

#include "engine/core/Log.h"
#include "game/economy/RemoteConfigUtility.h"

#include <utility>

namespace game {

namespace {

// The remote table of one line, or the built-in one. Exactly one log line either way.
template <typename T>
std::vector<Product<T>> ChooseTable(RemoteKey key, const char* words, const std::vector<Product<T>>& builtIn,
                                    void (*check)(const engine::JsonNode&, const std::vector<Product<T>>&)) {
    const std::string text = RemoteConfigUtility::GetInstance().GetRemoteWithKey(key, "", true);
    // A value of spaces or line breaks counts as not set, so it gives the plain default message
    // instead of a parse warning.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        engine::Log::Info(std::string("Default ") + words + " Used");
        return builtIn;
    }
    try {
        const std::string name(RemoteKeyName(key));
        const nlohmann::json json = engine::ParseJsonText(text, name);
        UpgradeJson<T> table;
        const engine::JsonNode node(json, name);
        Read(node, table);
        // The rules across products run after the whole table is read; a DataError from parsing,
        // reading or checking ends in the catch below and drops the remote table entirely.
        check(node.Member("data"), table.data);
        engine::Log::Info(std::string("Remote ") + words + " Used");
        // The move is explicit because a member of a local is not moved by a plain return; without
        // it the table would be copied.
        return std::move(table.data);
    } catch (const engine::DataError& error) {
        engine::Log::Warning(std::string("Default ") + words + " Used; the remote table was refused: " + error.what());
        return builtIn;
    }
}

// ChooseTable calls its check without a null test, so income, which has no rule across products,
// passes this one.
void NoCheck(const engine::JsonNode&, const std::vector<Product<int32_t>>&) {}

UpgradeConfigSo& CurrentConfig() {
    static UpgradeConfigSo config = [] {
        UpgradeConfigSo c;
        c.Income = {{0, 10}};
        c.Stamina = {{0, 24.0f}};
        // The last accuracy also serves as the maximum, so a second product is needed: with 49
        // alone the range would end at 49.
        c.Accuracy = {{0, 49}, {0, 100}};
        return c;
    }();
    return config;
}

} // namespace

void CheckStaminaTable(const engine::JsonNode& node, const std::vector<Product<float>>& table) {
    // Only the first yield matters here because StaminaUpgrader divides by it. The empty test
    // comes first, as front() on an empty vector is undefined.
    if (!table.empty() && table.front().yield <= 0.0f) node.Element(0).Fail("expected a stamina above 0");
}

void CheckAccuracyTable(const engine::JsonNode& node, const std::vector<Product<int32_t>>& table) {
    if (table.empty()) return;
    if (table.back().yield > 100) node.Element(table.size() - 1).Fail("expected an accuracy of 100 or less");
    // With the last yield capped at 100, comparing the others to it caps the whole table. Yields
    // 49, 100, 80 pass the first test but fail here at index 1, since 100 is above 80; equal
    // yields pass.
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].yield > table.back().yield) node.Element(i).Fail("expected no accuracy above the last product's");
}

std::vector<Product<int32_t>> UpgradeConfigSo::GetIncome() const {
    return ChooseTable(RemoteKey::INCOME_UPGRADE, "Income", Income, &NoCheck);
}

std::vector<Product<float>> UpgradeConfigSo::GetStamina() const {
    return ChooseTable(RemoteKey::STAMINA_UPGRADE, "Stamina", Stamina, &CheckStaminaTable);
}

std::vector<Product<int32_t>> UpgradeConfigSo::GetAccuracy() const {
    return ChooseTable(RemoteKey::ACCURACY_UPGRADE, "Accuracy", Accuracy, &CheckAccuracyTable);
}

std::string UpgradeConfigSo::ToJsonAll() const {
    std::string all;
    for (const auto& [name, json] : {std::pair{INCOME_CSV, ToJsonText(Income)}, std::pair{STAMINA_CSV, ToJsonText(Stamina)},
                                     std::pair{ACCURACY_CSV, ToJsonText(Accuracy)}}) {
        engine::Log::Info(name);
        engine::Log::Info(json);
        all += std::string(name) + "\n" + json + "\n";
    }
    return all;
}

void UpgradeConfigSo::SetStaminaYields() {
    // Each call multiplies again: 24 becomes 96, and a second call makes it 384.
    for (Product<float>& product : Stamina) product.yield *= 4.0f;
}

void Read(const engine::JsonNode& node, UpgradeConfigSo& config) {
    node.ExpectObject();
    ReadProducts(node.Member("Income"), config.Income);
    ReadProducts(node.Member("Stamina"), config.Stamina);
    ReadProducts(node.Member("Accuracy"), config.Accuracy);
    // These run once config has been filled, so a caller that catches the error must not go on
    // using that object.
    CheckStaminaTable(node.Member("Stamina"), config.Stamina);
    CheckAccuracyTable(node.Member("Accuracy"), config.Accuracy);
}

nlohmann::json ToJson(const UpgradeConfigSo& config) {
    return {{"Income", ToJson(config.Income)}, {"Stamina", ToJson(config.Stamina)}, {"Accuracy", ToJson(config.Accuracy)}};
}

UpgradeConfigSo UpgradeConfigSo::Load(const std::filesystem::path& dataFolder) {
    return engine::LoadJsonAsset<UpgradeConfigSo>(dataFolder / "upgradeconfig.json", "data/upgradeconfig.json");
}

const UpgradeConfigSo& UpgradeConfigSo::Current() { return CurrentConfig(); }
// Assigns into the shared object, so references from Current() see the new tables, while lines
// already created keep the copies they took.
void UpgradeConfigSo::SetCurrent(UpgradeConfigSo config) { CurrentConfig() = std::move(config); }

} // namespace game
