/*
 * Goes through the keys a remote configuration holds and logs what the game cannot use. FindReader
 * looks a key up in the tables of direct and enumerated keys. Without a match, Suggestion looks
 * for a near spelling; with one, ReadAs makes a trial read of the kind the reader uses. A key adds
 * at most one line to the returned count.
 */
#include "game/economy/RemoteConfigCheck.h"

#include "engine/log/Log.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/economy/RemoteKey.h"

#include <cctype>
#include <optional>
#include <string>

namespace game {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// key without a trailing platform suffix.
std::string_view WithoutPlatform(std::string_view key) {
    for (std::string_view suffix : {RemoteConfigUtility::AndroidPlatform, RemoteConfigUtility::IOSPlatform})
        if (key.ends_with(suffix)) return key.substr(0, key.size() - suffix.size());
    return key;
}

// "coach_schedule" for "coach_schedule_v1.0.0": the name without its version.
std::string_view WithoutVersion(std::string_view key) {
    // Searches from the end for "_v" followed by a digit, so a name part that merely starts with v
    // is not taken for a version: "ad_v2_video" passes over "_video" and gives "ad". The at > 0
    // test keeps at - 1 from wrapping round.
    for (size_t at = key.rfind("_v"); at != std::string_view::npos && at > 0; at = key.rfind("_v", at - 1))
        if (at + 2 < key.size() && std::isdigit(static_cast<unsigned char>(key[at + 2]))) return key.substr(0, at);
    return key;
}

struct Reader {
    RemoteRead read;
    bool readByNone; // defined, but no component asks for it
};

std::optional<Reader> FindReader(std::string_view key) {
    for (const DirectRemoteKey& direct : AllDirectRemoteKeys())
        if (key == direct.key) return Reader{direct.read, false};
    const std::string_view name = WithoutPlatform(key);
    for (const RemoteKeyInfo& info : AllRemoteKeys()) {
        // Names marked Direct are compared in their own spelling with any platform suffix left on;
        // returning Text makes ReadAs skip the trial read.
        if (info.read == RemoteRead::Direct) {
            if (key == info.name) return Reader{RemoteRead::Text, false};
            continue;
        }
        const std::string base = Lower(info.name);
        // A versioned key matches whatever its version, but something must follow "_v". The base
        // is lower case and the key is not folded, so a key in capitals fails here and can only
        // earn a suggestion.
        const bool matches = info.versioned ? name.starts_with(base + "_v") && name.size() > base.size() + 2
                                            : name == base;
        if (matches) return Reader{info.read, info.read == RemoteRead::NotRead};
    }
    return std::nullopt;
}

// The spelling this build reads for a key that is close to one of ours; empty when none is.
std::string Suggestion(std::string_view key, std::string_view applicationVersion) {
    // Lower-casing comes first because the suffixes are matched in lower case:
    // "COACH_SCHEDULE_V0.9_OS_IOS" loses "_os_ios", then "_v0.9", and leaves "coach_schedule".
    const std::string loose = Lower(WithoutVersion(WithoutPlatform(Lower(key))));
    for (const DirectRemoteKey& direct : AllDirectRemoteKeys())
        if (loose == Lower(direct.key)) return std::string(direct.key);
    for (const RemoteKeyInfo& info : AllRemoteKeys()) {
        if (loose != Lower(info.name)) continue;
        if (info.read == RemoteRead::Direct) return std::string(info.name);
        return info.versioned ? loose + "_v" + std::string(applicationVersion) : loose;
    }
    return {};
}

// Asks the service the way the key's reader does; throws RemoteConfigError when it would refuse.
void ReadAs(const engine::RemoteConfig& config, const std::string& key, RemoteRead read) {
    // The values read are dropped; only a thrown error matters here.
    switch (read) {
    case RemoteRead::Float:
    case RemoteRead::WholeFromFloat: config.GetFloat(key, 0.0f); break;
    case RemoteRead::Bool: config.GetBool(key, false); break;
    case RemoteRead::WholeNumber: config.GetInt(key, 0); break;
    case RemoteRead::NotRead:
    case RemoteRead::Text:
    case RemoteRead::Direct: break;
    }
}

} // namespace

int ReportUnusableRemoteValues(const engine::RemoteConfig& config, std::string_view applicationVersion) {
    int lines = 0;
    for (const std::string& key : config.GetKeys()) {
        const std::optional<Reader> reader = FindReader(key);
        if (!reader) {
            const std::string close = Suggestion(key, applicationVersion);
            engine::Log::Warning("remote config: unknown key '" + key + "' ignored" +
                                 (close.empty() ? std::string() : " (this build reads '" + close + "')"));
            ++lines;
        } else if (reader->readByNone) {
            engine::Log::Warning("remote config: '" + key + "' is read by no part of this build; ignored");
            ++lines;
        } else {
            try {
                ReadAs(config, key, reader->read);
            } catch (const engine::RemoteConfigError& error) {
                engine::Log::Warning(std::string(error.what()) + "; its reader uses the default");
                ++lines;
            }
        }
    }
    return lines;
}

} // namespace game
