#pragma once
// The game's one door to the remote configuration: turns a RemoteKey into the service's
// key (lower case, optional application-version and platform suffixes), asks the
// service for a typed value with a default, and falls back to the default with one
// error line when the read fails. Nothing is cached: every call asks the service.
#include "engine/services/RemoteConfig.h"
#include "engine/storage/JsonAsset.h"
#include "game/economy/RemoteKey.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// Which platform suffix a key resolves with. Only the iPhone player uses "_os_ios";
// every other platform, the desktop build included, resolves as Android.
enum class RemotePlatform : int32_t { Android = 0, IPhonePlayer = 1 };

RemotePlatform CurrentRemotePlatform();

class RemoteConfigUtility {
public:
    static inline const std::string LOG_ORIGIN = "[REMOTE_CONFIG_UTIL]";
    static constexpr std::string_view IOSPlatform = "_os_ios";
    static constexpr std::string_view AndroidPlatform = "_os_android";
    // The version the desktop build reports unless the app passes its own.
    static const char* const DEFAULT_APPLICATION_VERSION;

    // Start-up: binds the single instance to the analytics service's accessor.
    // Calling it again rebinds (tests and a restarted service).
    static void Install(engine::RemoteConfig& accessor, std::string applicationVersion = DEFAULT_APPLICATION_VERSION,
                        RemotePlatform platform = CurrentRemotePlatform());
    // The single instance. Without Install it reads an empty configuration (every value
    // its default) and says so once in the log.
    static RemoteConfigUtility& GetInstance();

    RemoteConfigUtility(engine::RemoteConfig& accessor, std::string applicationVersion, RemotePlatform platform);

    float GetRemoteWithKey(RemoteKey remoteKey, float defaultValue, bool isVersioned);
    bool GetRemoteWithKey(RemoteKey remoteKey, bool defaultValue, bool isVersioned);
    std::string GetRemoteWithKey(RemoteKey remoteKey, std::string defaultValue, bool isVersioned);
    // Keeps a string literal default from binding to the bool overload.
    std::string GetRemoteWithKey(RemoteKey remoteKey, const char* defaultValue, bool isVersioned) {
        return GetRemoteWithKey(remoteKey, std::string(defaultValue), isVersioned);
    }

    // A T read from the key's JSON text with the engine's data readers (Read(JsonNode, T&)).
    // A blank or null value yields nothing, not the default; a parse or shape error yields
    // the default with the error line.
    template <class T>
    std::optional<T> GetRemoteJsonWithKey(RemoteKey remoteKey, T defaultValue, bool isVersioned);

    std::string GetGrovixKey(RemoteKey remoteKey, bool isVersioned);
    std::string GetApplicationVersion() const { return _applicationVersion; }
    std::string GetTag() const { return _grovixRemoteConfig.GetUserTag(); }

    // Success traces are formed but never written.
    void Log(const std::string& message) { (void)message; }
    void LogErr(const std::string& message);

    // Whole numbers taken from a float read: the fraction dropped, clamped to the int range.
    static int ToWholeNumber(float value);
    // The default as the error line shows it: "10", "0.5", "true", the text itself.
    static std::string DefaultText(float value);
    static std::string DefaultText(bool value) { return value ? "true" : "false"; }
    static std::string DefaultText(const std::string& value) { return value; }

private:
    template <class T>
    static std::string JsonDefaultText(const T& value);
    void LogFailure(const std::string& key, const std::string& defaultText) {
        LogErr("Parsing remote key " + key + " failed using default value " + defaultText + ".");
    }

    static std::unique_ptr<RemoteConfigUtility> _instance;
    engine::RemoteConfig& _grovixRemoteConfig;
    std::string _applicationVersion;
    RemotePlatform _platform;
};

template <class T>
std::string RemoteConfigUtility::JsonDefaultText(const T& value) {
    if constexpr (requires { nlohmann::json(value); })
        return nlohmann::json(value).dump();
    else
        return "(default)";
}

template <class T>
std::optional<T> RemoteConfigUtility::GetRemoteJsonWithKey(RemoteKey remoteKey, T defaultValue, bool isVersioned) {
    std::string key;
    try {
        key = GetGrovixKey(remoteKey, isVersioned);
        std::string text = GetRemoteWithKey(remoteKey, std::string(), isVersioned);
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
        nlohmann::json json = engine::ParseJsonText(text, key);
        if (json.is_null()) return std::nullopt;
        T value{};
        Read(engine::JsonNode(json, key), value);
        Log(LOG_ORIGIN + " Parsed remote key " + key + " with value " + text);
        return value;
    } catch (...) {
        LogFailure(key, JsonDefaultText(defaultValue));
        return defaultValue;
    }
}

} // namespace game
