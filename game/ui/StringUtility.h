#pragma once
// Text helpers: splitting, rich-text elements for the typing text, grouped numbers.
#include "engine/tween/Tween.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class TextElement;
}

namespace game {

struct StringUtility {
    // Pieces between occurrences of splitter; empty pieces are kept.
    static std::vector<std::string> SplitStr(std::string_view value, std::string_view splitter);
    // Characters and whole tags, in order; a tag left open at the end is dropped.
    static std::vector<std::string> ParseElements(std::string_view value);
};

struct Extensions {
    // "#,###,##0" with "." grouping: 1234567 -> "1.234.567".
    static std::string ConvertIntToFormattedString(long long number);
    // Counts textElement from startValue to endValue (sine out), shown between the two
    // texts; no tween when the element is missing.
    static engine::Tween SetTextWithTween(engine::TextElement* textElement, int startValue, int endValue,
                                          float duration, const std::string& textStartW, const std::string& textEndW);
};

} // namespace game
