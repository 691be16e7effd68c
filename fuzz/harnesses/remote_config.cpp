// A remote configuration file (--remote-config, or a refresh answer): every key read the
// way the game's readers read it, and the start-up check of the whole file.
#include "engine/services/RemoteConfig.h"
#include "game/economy/RemoteConfigCheck.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/economy/RemoteKey.h"
#include "game/players/DifficultyManager.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The type of the default picks the GetRemoteWithKey overload, so each key goes through the
// conversion its read kind calls for. Results are dropped: the test is that no value crashes a
// reader or makes it throw, as nothing here catches.
void ReadLikeTheGame(game::RemoteConfigUtility& remote, const game::RemoteKeyInfo& info) {
    switch (info.read) {
    case game::RemoteRead::Text:
    case game::RemoteRead::NotRead:
        (void)remote.GetRemoteWithKey(info.key, std::string(info.defaultValue), info.versioned);
        break;
    case game::RemoteRead::Float:
        (void)remote.GetRemoteWithKey(info.key, 1.0f, info.versioned);
        break;
    // Read as a float first, then converted, so fractions and huge values from the file reach
    // ToWholeNumber too.
    case game::RemoteRead::WholeFromFloat:
        (void)game::RemoteConfigUtility::ToWholeNumber(remote.GetRemoteWithKey(info.key, 2.0f, info.versioned));
        break;
    case game::RemoteRead::Bool:
        (void)remote.GetRemoteWithKey(info.key, false, info.versioned);
        break;
    case game::RemoteRead::Direct:
    case game::RemoteRead::WholeNumber:
        break; // direct keys are read below
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::RemoteConfig config;
    // Runs once, on the first input. The config is static as well, because the installed utility
    // goes on using it for later inputs.
    static const bool installed = [] {
        game::RemoteConfigUtility::Install(config, "0.1.0", game::RemotePlatform::Android);
        return true;
    }();
    (void)installed;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A refused text ends the input here, before any key is read.
    if (!config.LoadText(text, "fuzz")) return 0;

    game::RemoteConfigUtility& remote = game::RemoteConfigUtility::GetInstance();
    for (const game::RemoteKeyInfo& info : game::AllRemoteKeys()) ReadLikeTheGame(remote, info);
    for (const game::DirectRemoteKey& key : game::AllDirectRemoteKeys()) {
        // The try sits inside the loop so one refused key does not skip the rest. Other exception
        // types still escape and fail the run.
        try {
            if (key.read == game::RemoteRead::Bool) (void)config.GetBool(key.key, true);
            else if (key.read == game::RemoteRead::WholeNumber) (void)config.GetInt(key.key, 0);
            else (void)config.GetString(key.key, key.defaultValue);
        } catch (const engine::RemoteConfigError&) {
            // the reader's documented refusal
        }
    }
    (void)game::DifficultyManager::ParseMultipliers(
        remote.GetRemoteWithKey(game::RemoteKey::DIFFICULTY_MULTIPLIER, "1;1;1", true));
    (void)game::ReportUnusableRemoteValues(config, "0.1.0");
    return 0;
}
