#pragma once
// Loading data assets (data/*.json) into plain structs.
//
// A struct gets a reader found by argument-dependent lookup:
//
//     void Read(const engine::JsonNode& node, Zone& zone) {
//         Field(node, "name", zone.name);            // required
//         Field(node, "points", zone.points);        // std::vector<glm::vec3>
//         OptionalField(node, "radius", zone.radius); // absent: keeps the member's default
//         ColorField(node, "tint", zone.tint, glm::vec4(1)); // absent: the given default
//     }
//     auto zones = engine::LoadJsonAsset<ZoneList>("data/zones.json");
//
// Every node knows its file and its path from the top, so the first bad value throws
// one DataError whose text names both ("data/zones.json: zones[2].points: expected
// number"). The app catches it at start-up, prints it and exits cleanly.
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A JSON value, the file it came from and the path of fields and indices to it.
class JsonNode {
public:
    JsonNode(const nlohmann::json& value, const std::string& file, std::string path = {})
        : _value(&value), _file(&file), _path(std::move(path)) {}

    const nlohmann::json& Value() const { return *_value; }
    const std::string& File() const { return *_file; }
    // "zones[2].points"; empty for the top level.
    const std::string& Path() const { return _path; }

    bool IsNull() const { return _value->is_null(); }
    // True when this is an object holding the member (a null member counts as absent).
    bool Has(std::string_view name) const;
    // The member; throws "missing field" when absent, "expected object" when this is no object.
    JsonNode Member(std::string_view name) const;
    // Array access; throw "expected array" when this is no array.
    size_t Size() const;
    JsonNode Element(size_t index) const;

    void ExpectObject() const;
    void ExpectArray() const;
    // Throws DataError "<file>: <path>: <what>".
    [[noreturn]] void Fail(std::string_view what) const;

private:
    const nlohmann::json* _value;
    const std::string* _file;
    std::string _path;
};

// Readers of the basic types. Numbers are locale-independent JSON numbers; integers
// accept whole-valued decimals (3.0) since editor exports write them that way.
void Read(const JsonNode& node, bool& out);
void Read(const JsonNode& node, float& out);
void Read(const JsonNode& node, double& out);
void Read(const JsonNode& node, std::string& out);
void Read(const JsonNode& node, glm::vec2& out); // [x, y] or {"x": .., "y": ..}
void Read(const JsonNode& node, glm::vec3& out); // [x, y, z] or {"x": .., "y": .., "z": ..}
void Read(const JsonNode& node, glm::vec4& out); // [x, y, z, w] or {"x": .., ..., "w": ..}
// A colour: [r, g, b], [r, g, b, a], {"r": .., "g": .., "b": .., "a": ..} (alpha optional,
// 1 when absent) or "#RRGGBB" / "#RRGGBBAA". Channels are 0..1 (HDR values above 1 pass).
void ReadColor(const JsonNode& node, glm::vec4& out);

namespace detail {
long long ReadWholeNumber(const JsonNode& node, long double low, long double high);
} // namespace detail

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
void Read(const JsonNode& node, T& out) {
    out = static_cast<T>(detail::ReadWholeNumber(node, static_cast<long double>(std::numeric_limits<T>::min()),
                                                 static_cast<long double>(std::numeric_limits<T>::max())));
}

// Enumerations stored by their number (the game's enums have explicit 32-bit values).
template <class T>
    requires std::is_enum_v<T>
void Read(const JsonNode& node, T& out) {
    std::underlying_type_t<T> value{};
    Read(node, value);
    out = static_cast<T>(value);
}

template <class T>
void Read(const JsonNode& node, std::vector<T>& out) {
    size_t size = node.Size();
    out.clear();
    out.resize(size);
    for (size_t i = 0; i < size; ++i) Read(node.Element(i), out[i]);
}

template <class T, size_t N>
void Read(const JsonNode& node, std::array<T, N>& out) {
    if (node.Size() != N) node.Fail("expected array of " + std::to_string(N) + " elements");
    for (size_t i = 0; i < N; ++i) Read(node.Element(i), out[i]);
}

template <class T>
void Read(const JsonNode& node, std::optional<T>& out) {
    if (node.IsNull()) {
        out.reset();
        return;
    }
    T value{};
    Read(node, value);
    out = std::move(value);
}

template <class T>
void Read(const JsonNode& node, std::map<std::string, T>& out) {
    node.ExpectObject();
    out.clear();
    for (const auto& [name, value] : node.Value().items()) Read(node.Member(name), out[name]);
}

// Required member of an object.
template <class T>
void Field(const JsonNode& object, std::string_view name, T& out) {
    Read(object.Member(name), out);
}

// Member with a default when absent or null.
template <class T, class D>
void Field(const JsonNode& object, std::string_view name, T& out, D&& fallback) {
    if (object.Has(name))
        Read(object.Member(name), out);
    else
        out = std::forward<D>(fallback);
}

// Member that keeps out as it is (the struct's default) when absent or null.
template <class T>
void OptionalField(const JsonNode& object, std::string_view name, T& out) {
    if (object.Has(name)) Read(object.Member(name), out);
}

void ColorField(const JsonNode& object, std::string_view name, glm::vec4& out);
void ColorField(const JsonNode& object, std::string_view name, glm::vec4& out, const glm::vec4& fallback);

// An enumeration stored by name: fails with "expected one of A, B, C".
template <class E>
void ReadEnumName(const JsonNode& node, E& out, std::initializer_list<std::pair<std::string_view, E>> names) {
    if (!node.Value().is_string()) node.Fail("expected string");
    const auto& text = node.Value().template get_ref<const std::string&>();
    std::string expected = "expected one of";
    for (const auto& [name, value] : names) {
        if (name == text) {
            out = value;
            return;
        }
        expected += (expected.back() == 'f' ? " " : ", ") + std::string(name);
    }
    node.Fail(expected);
}

// Parses text as the JSON of the named file; malformed JSON throws DataError with its line and column.
nlohmann::json ParseJsonText(std::string_view text, const std::string& fileName);
// Data assets are small; anything larger than this, or not a regular file, is refused.
inline constexpr size_t MAX_DATA_ASSET_BYTES = 16 << 20;
// Reads and parses a file; a missing, oversized or non-regular file throws DataError. Messages name the file by
// displayName, or by the path as given when that is empty ("data/zones.json" for a file
// found under an absolute data folder, say).
nlohmann::json LoadJsonFile(const std::filesystem::path& file, std::string_view displayName = {});

template <class T>
T ParseJsonAsset(std::string_view text, const std::string& fileName) {
    nlohmann::json json = ParseJsonText(text, fileName);
    T out{};
    Read(JsonNode(json, fileName), out);
    return out;
}

template <class T>
T LoadJsonAsset(const std::filesystem::path& file, std::string_view displayName = {}) {
    nlohmann::json json = LoadJsonFile(file, displayName);
    const std::string fileName = displayName.empty() ? file.generic_string() : std::string(displayName);
    T out{};
    Read(JsonNode(json, fileName), out);
    return out;
}

} // namespace engine
