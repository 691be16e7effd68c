/*
 * Holds remote settings as text and converts them at each typed read. Files, in-memory text and
 * refresh answers all pass through ParseValues, which builds a separate map, so the current values
 * are replaced whole or not at all. A failed load empties the values, while a failed refresh keeps
 * them. Each replacement, edit or clearing raises the revision, which lets a caller notice that
 * something may have changed.
 */
#include "engine/services/RemoteConfig.h"

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/BoundedFile.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace engine {
namespace {

std::string_view Trim(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// "+5" reads as 5, but "+-5" must not slip through as -5.
std::string_view NumberText(std::string_view stored) {
    std::string_view text = Trim(stored);
    // std::from_chars accepts no leading plus, hence the removal. Only one is taken: "++5" becomes
    // "+5" and still fails to convert.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

[[noreturn]] void CannotConvert(std::string_view key, std::string_view text, const char* type) {
    throw RemoteConfigError("remote value '" + std::string(key) + "' = \"" + std::string(text) + "\" is not " + type);
}

// Values of a JSON object, or nothing (with the reason) when the text is not one.
std::optional<std::map<std::string, std::string, std::less<>>> ParseValues(std::string_view json, std::string& why) {
    // Exceptions are off, so bad input comes back as a discarded value.
    nlohmann::json root = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded()) {
        why = "not valid JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        why = "not a JSON object of key to text";
        return std::nullopt;
    }
    std::map<std::string, std::string, std::less<>> values;
    for (const auto& [key, value] : root.items()) {
        if (value.is_null()) continue;
        // dump would keep the quotes around a string, so strings are taken directly: "30" and 30
        // both become the text 30, and [1,2] becomes "[1,2]".
        values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    return values;
}

} // namespace

// The shared pointer holds this object's address and is its only lasting owner. Destroying the
// object therefore expires the weak references held by pending refreshes.
RemoteConfig::RemoteConfig() : _self(std::make_shared<RemoteConfig*>(this)) {}

RemoteConfig::~RemoteConfig() = default;

bool RemoteConfig::LoadFile(const std::filesystem::path& file) {
    std::string why;
    auto text = ReadBoundedFile(file, MAX_FILE_BYTES, why);
    if (!text) {
        // Values from an earlier load are dropped too, so reads fall back to the callers'
        // defaults.
        Clear();
        Log::Error("remote config: cannot read " + file.string() + " (" + why + "); no remote values");
        return false;
    }
    return LoadText(*text, file.string());
}

bool RemoteConfig::LoadText(std::string_view json, std::string_view origin) {
    std::string why;
    auto values = ParseValues(json, why);
    if (!values) {
        Clear();
        Log::Error("remote config: " + std::string(origin) + " is " + why + "; no remote values");
        return false;
    }
    _values = std::move(*values);
    ++_revision;
    return true;
}

void RemoteConfig::Refresh(HttpClient& http, const std::string& url, std::function<void(bool)> done) {
    // The callback captures the weak reference instead of this, because the answer can arrive
    // after the object is gone.
    std::weak_ptr<RemoteConfig*> self = _self;
    http.Get(url, [self, done = std::move(done)](HttpResponse response) {
        auto alive = self.lock();
        // In that case done is not called either.
        if (!alive) return;
        RemoteConfig& config = **alive;
        bool ok = false;
        if (!response.Ok()) {
            Log::Warning("remote config: refresh failed (" +
                         (response.error != HttpError::None ? response.errorText
                                                            : "status " + std::to_string(response.status)) +
                         "); keeping the current values");
        } else {
            std::string why;
            auto values = ParseValues(response.body, why);
            if (!values) {
                Log::Warning("remote config: the answer from the refresh URL is " + why + "; keeping the current values");
            } else {
                config._values = std::move(*values);
                ++config._revision;
                ok = true;
            }
        }
        // Runs last, so the callback already sees the new values and revision.
        if (done) done(ok);
    });
}

void RemoteConfig::SetValues(std::map<std::string, std::string> values) {
    // Copied entry by entry because the two map types differ in their comparator; std::less<>
    // allows lookup by string_view without building a string.
    _values = std::map<std::string, std::string, std::less<>>(values.begin(), values.end());
    // Counts even when the new values equal the old ones.
    ++_revision;
}

void RemoteConfig::SetValue(std::string key, std::string text) {
    _values[std::move(key)] = std::move(text);
    ++_revision;
}

void RemoteConfig::Clear() {
    _values.clear();
    ++_revision;
}

std::vector<std::string> RemoteConfig::GetKeys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& [key, value] : _values) keys.push_back(key);
    return keys;
}

// The pointer leads into the map, so it must not be kept across a change of the values.
const std::string* RemoteConfig::Find(std::string_view key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

bool RemoteConfig::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::string RemoteConfig::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* text = Find(key);
    return text ? *text : std::string(defaultValue);
}

float RemoteConfig::GetFloat(std::string_view key, float defaultValue) const {
    const std::string* stored = Find(key);
    if (!stored) return defaultValue;
    std::string_view text = NumberText(*stored);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Conversion stops at the first unusable character, so "12abc" is caught by the end check.
    // from_chars also reads "inf" and "nan", which isfinite rejects, and 1e39 fits a double but
    // exceeds the float range.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        std::abs(value) > std::numeric_limits<float>::max())
        CannotConvert(key, *stored, "a number");
    return static_cast<float>(value);
}

bool RemoteConfig::GetBool(std::string_view key, bool defaultValue) const {
    const std::string* stored = Find(key);
    if (!stored) return defaultValue;
    std::string text(Trim(*stored));
    // tolower is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast to unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    CannotConvert(key, *stored, "true or false");
}

int RemoteConfig::GetInt(std::string_view key, int defaultValue) const {
    const std::string* stored = Find(key);
    if (!stored) return defaultValue;
    std::string_view text = NumberText(*stored);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "1.5" and "1e3" stop after the 1 and fail the end check; "3000000000" gives a range error
    // for a 32-bit int.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        CannotConvert(key, *stored, "a whole number");
    return value;
}

} // namespace engine
