/*
 * Resolves a game key to a service key and reads it with a typed default. The three getters work
 * alike: GetGrovixKey chooses the key, the service converts the value, and an exception from
 * either step is logged and answered with the default. Install binds the shared instance; if none
 * is bound yet, GetInstance makes one over an empty configuration.
 */
#include "game/economy/RemoteConfigUtility.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#ifndef DRIBBLON_VERSION
#define DRIBBLON_VERSION "1.0.0"
#endif

namespace game {
namespace {

// Culture-independent: member names are ASCII.
std::string ToLowerInvariant(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

} // namespace

const char* const RemoteConfigUtility::DEFAULT_APPLICATION_VERSION = DRIBBLON_VERSION;
std::unique_ptr<RemoteConfigUtility> RemoteConfigUtility::_instance;

RemotePlatform CurrentRemotePlatform() {
#if defined(__APPLE__) && TARGET_OS_IPHONE
    return RemotePlatform::IPhonePlayer;
#else
    return RemotePlatform::Android;
#endif
}

RemoteConfigUtility::RemoteConfigUtility(engine::RemoteConfig& accessor, std::string applicationVersion,
                                         RemotePlatform platform)
    : _grovixRemoteConfig(accessor), _applicationVersion(std::move(applicationVersion)), _platform(platform) {}

void RemoteConfigUtility::Install(engine::RemoteConfig& accessor, std::string applicationVersion,
                                  RemotePlatform platform) {
    // The instance holds the accessor by reference, so the accessor must outlive it. Rebinding
    // destroys the old instance, so a reference kept from an earlier GetInstance must not be used
    // afterwards.
    _instance = std::make_unique<RemoteConfigUtility>(accessor, std::move(applicationVersion), platform);
}

RemoteConfigUtility& RemoteConfigUtility::GetInstance() {
    if (!_instance) {
        // Static because the new instance keeps a reference to it after this call returns.
        static engine::RemoteConfig empty;
        engine::Log::Error(LOG_ORIGIN + " no remote configuration installed (call RemoteConfigUtility::Install at "
                                        "start-up); every value is its default");
        _instance = std::make_unique<RemoteConfigUtility>(empty, DEFAULT_APPLICATION_VERSION, CurrentRemotePlatform());
    }
    return *_instance;
}

std::string RemoteConfigUtility::GetGrovixKey(RemoteKey remoteKey, bool isVersioned) {
    const std::string base = ToLowerInvariant(RemoteKeyName(remoteKey));
    const std::string_view platform = _platform == RemotePlatform::IPhonePlayer ? IOSPlatform : AndroidPlatform;
    const std::string_view other = _platform == RemotePlatform::IPhonePlayer ? AndroidPlatform : IOSPlatform;
    const std::vector<std::string> keys = _grovixRemoteConfig.GetKeys();
    auto holds = [&keys](const std::string& key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };

    if (!isVersioned) {
        std::string withPlatform = base + std::string(platform);
        return holds(withPlatform) ? withPlatform : base;
    }
    const std::string versioned = base + "_v" + GetApplicationVersion();
    // A key for exactly this version comes before an earlier one, and its platform form before the
    // plain one.
    if (std::string exact = versioned + std::string(platform); holds(exact)) return exact;
    if (holds(versioned)) return versioned;

    // The newest key of an earlier version, in text order, serves this version too.
    const std::string prefix = base + "_v";
    std::vector<std::string> candidates;
    // Keys for the other platform are left out; those with this platform's suffix or none remain.
    for (const auto& key : keys)
        if (key.starts_with(prefix) && key.find(other) == std::string::npos) candidates.push_back(key);
    if (candidates.empty()) return versioned;
    // The wanted key is not held, or it would have been returned above. Adding it marks its place
    // in the sorted list, and the key just before it is the answer. For 1.2.0 on Android, with
    // _v1.0.0, _v1.0.0_os_android and _v1.3.0 held, that is _v1.0.0_os_android. With nothing
    // before it, the wanted key itself is returned.
    candidates.push_back(versioned);
    std::sort(candidates.begin(), candidates.end()); // ordinal, character by character
    auto at = std::find(candidates.begin(), candidates.end(), versioned);
    return at == candidates.begin() ? versioned : *std::prev(at);
}

float RemoteConfigUtility::GetRemoteWithKey(RemoteKey remoteKey, float defaultValue, bool isVersioned) {
    // Declared outside the try so the error line can name it; it is still empty there if choosing
    // the key is what failed.
    std::string key;
    try {
        key = GetGrovixKey(remoteKey, isVersioned);
        float value = _grovixRemoteConfig.GetFloat(key, defaultValue);
        Log(LOG_ORIGIN + " Parsed remote key " + key + " with value " + DefaultText(value));
        return value;
    } catch (...) {
        LogFailure(key, DefaultText(defaultValue));
        return defaultValue;
    }
}

bool RemoteConfigUtility::GetRemoteWithKey(RemoteKey remoteKey, bool defaultValue, bool isVersioned) {
    std::string key;
    try {
        key = GetGrovixKey(remoteKey, isVersioned);
        bool value = _grovixRemoteConfig.GetBool(key, defaultValue);
        Log(LOG_ORIGIN + " Parsed remote key " + key + " with value " + DefaultText(value));
        return value;
    } catch (...) {
        LogFailure(key, DefaultText(defaultValue));
        return defaultValue;
    }
}

std::string RemoteConfigUtility::GetRemoteWithKey(RemoteKey remoteKey, std::string defaultValue, bool isVersioned) {
    std::string key;
    try {
        key = GetGrovixKey(remoteKey, isVersioned);
        std::string value = _grovixRemoteConfig.GetString(key, defaultValue);
        Log(LOG_ORIGIN + " Parsed remote key " + key + " with value " + value);
        return value;
    } catch (...) {
        LogFailure(key, defaultValue);
        return defaultValue;
    }
}

void RemoteConfigUtility::LogErr(const std::string& message) { engine::Log::Error(LOG_ORIGIN + " " + message); }

int RemoteConfigUtility::ToWholeNumber(float value) {
    // Converting NaN or an out-of-range number to int is undefined, so both are dealt with before
    // the cast. The clamp works in double, which holds the int limits exactly, where float would
    // round 2147483647 up: 3.9 gives 3, -3.9 gives -3 and 1e10 gives 2147483647.
    if (std::isnan(value)) return 0;
    double whole = std::trunc(static_cast<double>(value));
    whole = std::clamp(whole, static_cast<double>(std::numeric_limits<int>::min()),
                       static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(whole);
}

std::string RemoteConfigUtility::DefaultText(float value) {
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace game
