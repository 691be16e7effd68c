/*
 * Splits plain text at a separator, cuts rich text into elements that can be shown one by one, and
 * groups the digits of whole numbers.
 */
#include "game/ui/StringUtility.h"

#include <cctype>

namespace game {
namespace {

bool OnlySpace(const std::string& s) {
    // Read as unsigned char, because isspace is undefined for negative char values.
    for (unsigned char c : s)
        if (!std::isspace(c)) return false;
    return true;
}

// Length of the UTF-8 sequence starting with this byte, so a CJK character stays whole.
size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    // The lead byte's high bits give the length: 0xE4 shifted right by 4 is 0xE, so three bytes.
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

} // namespace

std::vector<std::string> StringUtility::SplitStr(std::string_view value, std::string_view splitter) {
    std::vector<std::string> pieces;
    // An empty splitter would match at the same place forever and the loop below would not end.
    if (splitter.empty()) {
        pieces.emplace_back(value);
        return pieces;
    }
    size_t from = 0;
    for (size_t at = value.find(splitter); at != std::string_view::npos; at = value.find(splitter, from)) {
        pieces.emplace_back(value.substr(from, at - from));
        from = at + splitter.size();
    }
    // The rest after the last match, possibly empty: "a,,b," split at "," gives "a", "", "b" and
    // "".
    pieces.emplace_back(value.substr(from));
    return pieces;
}

std::vector<std::string> StringUtility::ParseElements(std::string_view value) {
    std::vector<std::string> elements;
    std::string buffer;
    for (size_t i = 0; i < value.size();) {
        // Clamped so a sequence cut off at the end of the text does not run past it.
        const size_t len = std::min(Utf8Length(static_cast<unsigned char>(value[i])), value.size() - i);
        const std::string ch(value.substr(i, len));
        i += len;
        if (ch == ">") {
            elements.push_back(buffer + ">");
            buffer.clear();
        } else if (ch == "<") {
            // From here characters collect in the buffer until ">" closes the tag: "a<b>c" gives
            // "a", "<b>" and "c".
            buffer += ch;
        } else if (buffer.empty() || OnlySpace(buffer)) {
            elements.push_back(ch);
        } else {
            buffer += ch;
        }
    }
    return elements;
}

std::string Extensions::ConvertIntToFormattedString(long long number) {
    const bool negative = number < 0;
    std::string digits = std::to_string(negative ? -number : number);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A point goes in where a multiple of three digits remains: for 12345, before the third
        // digit, giving 12.345.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

} // namespace game
