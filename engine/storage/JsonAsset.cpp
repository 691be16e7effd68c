/*
 * Turns JSON text into checked values and reports bad input as a DataError naming the file.
 * LoadJsonFile reads a size-capped file and hands its text to ParseJsonText; the typed Read
 * functions then walk the result through JsonNode. A JsonNode only points at its value and file
 * name, so both must outlive it, while its own path string grows with each Member or Element step.
 * Readers leave through Fail at the first bad value, so the code after a check can rely on it.
 */
#include "engine/storage/JsonAsset.h"

#include "engine/storage/BoundedFile.h"

#include <cmath>

namespace engine {
namespace {

// The top level has an empty path, so its members start without a dot: "zones", then
// "zones[2].points".
std::string MemberPath(const std::string& parent, std::string_view name) {
    return parent.empty() ? std::string(name) : parent + "." + std::string(name);
}

// Reads a double first so the range is checked before narrowing: 1e39 fits a double but exceeds
// float's largest value, about 3.4e38, and fails here.
float ReadNumberAsFloat(const JsonNode& node) {
    double value = 0;
    Read(node, value);
    if (std::abs(value) > std::numeric_limits<float>::max()) node.Fail("number out of range");
    return static_cast<float>(value);
}

template <int N>
void ReadVector(const JsonNode& node, glm::vec<N, float>& out, const char* const (&names)[N]) {
    // Indexed by N, so the two empty entries only fill the places of sizes 0 and 1.
    static constexpr const char* EXPECTED[] = {"", "", "expected array of 2 numbers", "expected array of 3 numbers",
                                               "expected array of 4 numbers"};
    if (node.Value().is_object()) {
        for (int i = 0; i < N; ++i) out[i] = ReadNumberAsFloat(node.Member(names[i]));
        return;
    }
    // The array form must have exactly N elements, whereas the object form above ignores members
    // it does not ask for.
    if (!node.Value().is_array() || node.Size() != static_cast<size_t>(N)) node.Fail(EXPECTED[N]);
    for (int i = 0; i < N; ++i) out[i] = ReadNumberAsFloat(node.Element(static_cast<size_t>(i)));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One line for the log even when the parser quotes text with line breaks.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return text;
}

} // namespace

bool JsonNode::Has(std::string_view name) const {
    if (!_value->is_object()) return false;
    auto it = _value->find(name);
    return it != _value->end() && !it->is_null();
}

// A null member is returned, not reported as missing, so its reader decides: a float fails with
// "expected number", an optional becomes empty.
JsonNode JsonNode::Member(std::string_view name) const {
    ExpectObject();
    auto it = _value->find(name);
    std::string path = MemberPath(_path, name);
    // This temporary node carries the absent member's path, so the message names that member and
    // not its parent.
    if (it == _value->end()) JsonNode(*_value, *_file, path).Fail("missing field");
    return JsonNode(*it, *_file, std::move(path));
}

size_t JsonNode::Size() const {
    ExpectArray();
    return _value->size();
}

JsonNode JsonNode::Element(size_t index) const {
    ExpectArray();
    // Asking for index 2 of a two-element array reports "expected at least 3 elements".
    if (index >= _value->size()) Fail("expected at least " + std::to_string(index + 1) + " elements");
    return JsonNode((*_value)[index], *_file, _path + "[" + std::to_string(index) + "]");
}

void JsonNode::ExpectObject() const {
    if (!_value->is_object()) Fail("expected object");
}

void JsonNode::ExpectArray() const {
    if (!_value->is_array()) Fail("expected array");
}

void JsonNode::Fail(std::string_view what) const {
    throw DataError(*_file + ": " + (_path.empty() ? std::string("(top level)") : _path) + ": " + std::string(what));
}

void Read(const JsonNode& node, bool& out) {
    if (!node.Value().is_boolean()) node.Fail("expected true or false");
    out = node.Value().get<bool>();
}

void Read(const JsonNode& node, double& out) {
    if (!node.Value().is_number()) node.Fail("expected number");
    out = node.Value().get<double>();
}

void Read(const JsonNode& node, float& out) { out = ReadNumberAsFloat(node); }

void Read(const JsonNode& node, std::string& out) {
    if (!node.Value().is_string()) node.Fail("expected string");
    out = node.Value().get<std::string>();
}

long long detail::ReadWholeNumber(const JsonNode& node, long double low, long double high) {
    const nlohmann::json& value = node.Value();
    long double number = 0;
    // is_number_integer is also true for unsigned values. Those are left to the next branch,
    // because reading one above the long long maximum as signed would change its value.
    if (value.is_number_integer() && !value.is_number_unsigned())
        number = static_cast<long double>(value.get<long long>());
    else if (value.is_number_unsigned())
        number = static_cast<long double>(value.get<unsigned long long>());
    else if (value.is_number_float() && std::trunc(value.get<double>()) == value.get<double>())
        number = static_cast<long double>(value.get<double>());
    else
        node.Fail("expected whole number");
    // Compared before the caller narrows the result: 300 for an 8-bit unsigned field, with bounds
    // 0 and 255, fails instead of wrapping to 44.
    if (number < low || number > high) node.Fail("whole number out of range");
    return static_cast<long long>(number);
}

void Read(const JsonNode& node, glm::vec2& out) { ReadVector<2>(node, out, {"x", "y"}); }
void Read(const JsonNode& node, glm::vec3& out) { ReadVector<3>(node, out, {"x", "y", "z"}); }
void Read(const JsonNode& node, glm::vec4& out) { ReadVector<4>(node, out, {"x", "y", "z", "w"}); }

void ReadColor(const JsonNode& node, glm::vec4& out) {
    const nlohmann::json& value = node.Value();
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // The '#' counts towards the size, so 6 or 8 digits remain and text[i + 1] below stays
        // inside the string.
        bool valid = (text.size() == 7 || text.size() == 9) && text[0] == '#';
        glm::vec4 colour(1.0f);
        for (size_t i = 1; valid && i < text.size(); i += 2) {
            int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
            valid = high >= 0 && low >= 0;
            // i runs 1, 3, 5, 7, so i / 2 is the channel 0 to 3. "#FF8000" gives 1, 128/255 (about
            // 0.502) and 0, and alpha keeps its initial 1.
            colour[static_cast<int>(i / 2)] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        if (!valid) node.Fail("expected colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        out = colour;
        return;
    }
    if (value.is_object()) {
        out = glm::vec4(ReadNumberAsFloat(node.Member("r")), ReadNumberAsFloat(node.Member("g")),
                        ReadNumberAsFloat(node.Member("b")), node.Has("a") ? ReadNumberAsFloat(node.Member("a")) : 1.0f);
        return;
    }
    if (!value.is_array() || (value.size() != 3 && value.size() != 4))
        node.Fail("expected colour: array of 3 or 4 numbers, {\"r\", \"g\", \"b\", \"a\"} or \"#RRGGBB\"");
    // An array of three numbers leaves alpha at this 1.
    out = glm::vec4(1.0f);
    for (size_t i = 0; i < value.size(); ++i) out[static_cast<int>(i)] = ReadNumberAsFloat(node.Element(i));
}

void ColorField(const JsonNode& object, std::string_view name, glm::vec4& out) { ReadColor(object.Member(name), out); }

void ColorField(const JsonNode& object, std::string_view name, glm::vec4& out, const glm::vec4& fallback) {
    if (object.Has(name))
        ReadColor(object.Member(name), out);
    else
        out = fallback;
}

nlohmann::json ParseJsonText(std::string_view text, const std::string& fileName) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& error) {
        // what() reads "[json.exception.parse_error.101] parse error at line 3, column 7: ..."
        std::string reason = error.what();
        auto at = reason.find(" at line ");
        reason = at == std::string::npos ? reason : reason.substr(at + 4);
        throw DataError(fileName + ": invalid JSON at " + OneLine(reason));
    } catch (const nlohmann::json::out_of_range& error) {
        // A number too large for a double ("1e999") is reported as out of range, not as a parse error.
        std::string reason = error.what();
        auto at = reason.find("] ");
        // Adding 2 drops the library's bracketed exception name and the space after it.
        throw DataError(fileName + ": invalid JSON: " + OneLine(at == std::string::npos ? reason : reason.substr(at + 2)));
    }
}

nlohmann::json LoadJsonFile(const std::filesystem::path& file, std::string_view displayName) {
    const std::string name = displayName.empty() ? file.generic_string() : std::string(displayName);
    std::string why;
    auto text = ReadBoundedFile(file, MAX_DATA_ASSET_BYTES, why);
    if (!text) throw DataError(name + ": cannot open (" + why + ")");
    return ParseJsonText(*text, name);
}

} // namespace engine
