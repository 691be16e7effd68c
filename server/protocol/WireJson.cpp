/*
 * Holds the helpers that apply the wire format's rules to JSON values, and the Presence record's
 * conversion built on them. Output passes through SetIfNotZero, which drops empty fields; input
 * passes through FindField, which tries both key spellings. A reader must therefore take an absent
 * field as its zero value.
 */
#include "server/protocol/WireJson.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>

namespace protocol {

std::string LowerCamel(std::string_view snake) {
    std::string out;
    out.reserve(snake.size());
    bool upper = false;
    for (char c : snake) {
        if (c == '_') {
            // The flag lasts until the next ordinary character, so "a__b" gives "aB" and a
            // trailing underscore disappears.
            upper = true;
            continue;
        }
        out += upper ? char(std::toupper(uint8_t(c))) : c;
        upper = false;
    }
    return out;
}

std::string SnakeCase(std::string_view key) {
    std::string out;
    out.reserve(key.size() + 4);
    for (char c : key) {
        // Each capital gets its own underscore: "userID" becomes "user_i_d". The uint8_t cast
        // matters because the ctype functions are undefined for negative values.
        if (std::isupper(uint8_t(c))) {
            out += '_';
            out += char(std::tolower(uint8_t(c)));
        } else {
            out += c;
        }
    }
    return out;
}

// The snake_case spelling wins if both are present. The pointer refers into `object`, so it must
// not outlive it; a field holding null gives a non-null pointer.
const nlohmann::json* FindField(const nlohmann::json& object, std::string_view snakeKey) {
    if (!object.is_object())
        return nullptr;
    auto it = object.find(std::string(snakeKey));
    if (it != object.end())
        return &*it;
    it = object.find(LowerCamel(snakeKey));
    if (it != object.end())
        return &*it;
    return nullptr;
}

std::optional<int64_t> ReadInt64(const nlohmann::json& value) {
    if (value.is_number_integer())
        return value.get<int64_t>();
    if (value.is_number_float()) {
        double v = value.get<double>();
        // The limit lies just below 2^53, up to which a double holds every integer exactly.
        if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 9.0e15)
            return std::nullopt;
        return int64_t(v);
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        int64_t out = 0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        // The whole string must be consumed: "-5" passes, while "12a", " 12", "+12" and numbers
        // beyond 64 bits fail.
        if (ec != std::errc() || ptr != text.data() + text.size() || text.empty())
            return std::nullopt;
        return out;
    }
    return std::nullopt;
}

void SetIfNotZero(nlohmann::json& object, const char* key, nlohmann::json value) {
    // Null is dropped as well, and comparing with 0 also catches 0.0.
    bool zero = value.is_null() || (value.is_boolean() && !value.get<bool>()) ||
                (value.is_number() && value == 0) ||
                (value.is_string() && value.get_ref<const std::string&>().empty()) ||
                ((value.is_array() || value.is_object()) && value.empty());
    if (!zero)
        object[key] = std::move(value);
}

std::string Dump(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Rfc3339(int64_t unixSeconds) {
    std::time_t t = std::time_t(unixSeconds);
    std::tm tm{};
    // Converts to UTC, which the literal Z in the format promises; 0 gives "1970-01-01T00:00:00Z".
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

nlohmann::json ToWire(const Presence& p) {
    // An explicit object, so a presence with all fields empty is written as {} and not null.
    nlohmann::json j = nlohmann::json::object();
    SetIfNotZero(j, "user_id", p.userId);
    SetIfNotZero(j, "session_id", p.sessionId);
    SetIfNotZero(j, "username", p.username);
    return j;
}

bool FromWire(const nlohmann::json& j, Presence& out) {
    if (!j.is_object())
        return false;
    // Pairs each key with the string it fills. Absent or null keys keep the current value, and a
    // wrong type stops the loop with earlier fields already stored.
    for (auto [key, field] : {std::pair{"user_id", &out.userId}, std::pair{"session_id", &out.sessionId},
                              std::pair{"username", &out.username}}) {
        const nlohmann::json* v = FindField(j, key);
        if (!v || v->is_null())
            continue;
        if (!v->is_string())
            return false;
        *field = v->get<std::string>();
    }
    return true;
}

} // namespace protocol
