// The upgrade price tables of the remote values (income, stamina, accuracy): a remote table
// is taken whole or refused for the built-in one.
#include "engine/services/RemoteConfig.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/economy/UpgradeConfigSo.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::RemoteConfig config;
    static game::UpgradeConfigSo builtIn = [] {
        game::RemoteConfigUtility::Install(config, "0.1.0", game::RemotePlatform::Android);
        game::UpgradeConfigSo c;
        c.Income = {{0, 10}};
        c.Stamina = {{0, 24.0f}};
        c.Accuracy = {{0, 49}, {0, 100}};
        return c;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* key : {"income_upgrade_v0.1.0", "stamina_upgrade_v0.1.0", "accuracy_upgrade_v0.1.0"})
        config.SetValue(key, text);
    const auto income = builtIn.GetIncome();
    const auto stamina = builtIn.GetStamina();
    const auto accuracy = builtIn.GetAccuracy();
    // A line always has a table to sell from, and the rules the game divides by hold.
    if (income.empty() || stamina.empty() || accuracy.empty()) std::abort();
    if (stamina.front().yield <= 0.0f || accuracy.back().yield > 100) std::abort();
    return 0;
}
