#pragma once
// The analytics service's remote configuration on the desktop: a flat map of key to
// text, from a JSON file (--remote-config FILE) and optionally refreshed from a URL.
//
// Typed reads convert the stored text on every call (nothing is cached), so a value
// that arrives after start-up is what the next read sees. A key that is absent gives
// the caller's default; a stored text that does not convert throws RemoteConfigError,
// which the game's reader turns into its default and an error line.
// Main thread only; refresh answers arrive through the MainThreadQueue.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class HttpClient;

class RemoteConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RemoteConfig {
public:
    RemoteConfig();
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // A file larger than this, or not a regular file, is refused whole.
    static constexpr size_t MAX_FILE_BYTES = 1 << 20;

    // Replaces every value with the file's JSON object of key -> text. Numbers and
    // booleans count as their text, objects and arrays as their JSON text, null as
    // absent. A missing, malformed, oversized or non-regular file leaves no values, with
    // one log line.
    bool LoadFile(const std::filesystem::path& file);
    // The same for text already in memory; origin names it in the log line.
    bool LoadText(std::string_view json, std::string_view origin);
    // GETs url and, when a 200 answer with a valid object arrives, replaces the values.
    // Any failure keeps the current values, with one log line. done (optional) gets the outcome.
    void Refresh(HttpClient& http, const std::string& url, std::function<void(bool)> done = {});

    void SetValues(std::map<std::string, std::string> values);
    void SetValue(std::string key, std::string text);
    void Clear();

    std::vector<std::string> GetKeys() const;
    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    // Locale-independent decimal ("1.5", " 2 ", "1e3"); infinities and NaN do not convert.
    float GetFloat(std::string_view key, float defaultValue) const;
    // "true" / "false" in any case, or "1" / "0".
    bool GetBool(std::string_view key, bool defaultValue) const;
    // A whole number in the 32-bit range ("30", "-2").
    int GetInt(std::string_view key, int defaultValue) const;

    // The label of the configuration group this user got; empty until one is known.
    const std::string& GetUserTag() const { return _userTag; }
    void SetUserTag(std::string tag) { _userTag = std::move(tag); }
    // The device's advertising identifier as the service reports it (see AdvertisingId.h).
    const std::string& GetAdvertisingId() const { return _advertisingId; }
    void SetAdvertisingId(std::string id) { _advertisingId = std::move(id); }

    // Grows by one with every change of the values.
    uint64_t Revision() const { return _revision; }

private:
    const std::string* Find(std::string_view key) const;

    std::map<std::string, std::string, std::less<>> _values;
    std::string _userTag;
    std::string _advertisingId;
    uint64_t _revision = 0;
    // Refresh answers hold a weak reference so a late answer never touches a dead object.
    std::shared_ptr<RemoteConfig*> _self;
};

} // namespace engine
