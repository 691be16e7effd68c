#pragma once
// Inline tags of text elements, parsed into one item per shown character or sprite.
//
// Supported: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name>, </color> (a stack),
// <alpha=#AA>, </alpha>, <b>, </b>, <i>, </i>, <size=N>, </size>, <br>,
// <sprite="NAME" index=N>, <sprite name="NAME">, <sprite=N>, <style="NAME">, </style>.
// A tag that is unknown, malformed or names a style that does not exist is shown as
// plain text, so a typo stays visible instead of silently eating characters.
#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// Named styles expand into markup: <style="Color1">x</style> becomes opening + x + closing.
class RichTextStyles {
public:
    struct Style {
        std::string opening;
        std::string closing;
    };
    void Set(std::string name, std::string opening, std::string closing);
    const Style* Find(std::string_view name) const;
    bool Empty() const { return _styles.empty(); }

private:
    std::unordered_map<std::string, Style> _styles;
};

struct RichTextItem {
    char32_t codepoint = 0;      // 0 for a sprite
    std::string sprite;          // atlas name of an inline sprite, empty for a glyph
    int spriteIndex = 0;
    glm::vec4 color{1.0f};       // tag colour (rgb) and alpha multiplier; white without tags
    bool colorTagged = false;    // rgb comes from a <color> tag rather than the element
    bool bold = false;
    bool italic = false;
    float sizeScale = 1.0f;      // <size=N> over the element's font size
    float sizeOverride = 0.0f;   // absolute <size=N> in points, 0 when none
    bool IsSprite() const { return !sprite.empty(); }
    bool IsLineBreak() const { return codepoint == U'\n'; }
};

struct RichTextParseOptions {
    const RichTextStyles* styles = nullptr;
    bool richText = true; // false shows every tag as plain text
};

// Decodes UTF-8; an invalid byte becomes U+FFFD so a broken string still shows something.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

std::vector<RichTextItem> ParseRichText(std::string_view text, const RichTextParseOptions& options = {});

// The text with every recognised tag removed (what a player reads).
std::string StripRichText(std::string_view text, const RichTextParseOptions& options = {});

// "#RRGGBB", "#RRGGBBAA", "#RGB", "#RGBA" or a named colour; false when it is none of them.
bool ParseHtmlColor(std::string_view value, glm::vec4& out);

} // namespace engine
