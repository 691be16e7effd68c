/*
 * Turns marked-up UTF-8 text into a flat list of items, one per shown character or inline sprite,
 * with the formatting already worked out. ParseRichText decodes the text and hands it to
 * ParseInto, which passes possible tags to ApplyTag and emits the rest as characters. Both work on
 * one ParseState: opening tags change it, closing tags undo that, and an item takes whatever is in
 * force when it is emitted. A style tag makes ApplyTag call ParseInto again on the style's markup
 * with the same state. A refused tag leaves the state untouched, so its characters can be shown
 * literally.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace engine {

// Setting a name that already exists replaces its markup.
void RichTextStyles::Set(std::string name, std::string opening, std::string closing) {
    _styles[std::move(name)] = Style{std::move(opening), std::move(closing)};
}

// Names are matched case-sensitively, and null means there is no such style. The pointer leads
// into the map's own node, so adding other styles later does not invalidate it.
const RichTextStyles::Style* RichTextStyles::Find(std::string_view name) const {
    auto it = _styles.find(std::string(name));
    return it == _styles.end() ? nullptr : &it->second;
}

// Works through the bytes one sequence at a time: the lead byte gives the number of continuation
// bytes and the top bits of the code point, and each continuation byte adds six more bits.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            // A continuation byte without a lead, or a byte from 0xF8 up, cannot start a sequence.
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        // Only the lead byte is skipped after a broken sequence, so a good character right behind
        // it survives. E2 82 41 gives U+FFFD for E2, U+FFFD for the stray 82, then 'A'.
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // Overlong forms and surrogates are as broken as a stray byte.
        static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        // The table is indexed by the number of continuation bytes. C0 80 decodes to 0, below the
        // 0x80 minimum for two bytes, so the whole pair becomes a single U+FFFD.
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            cp = U'\uFFFD';
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// The inverse of DecodeUtf8 for valid code points; it does not check for surrogates or values past
// 0x10FFFF. U+20AC takes the three-byte branch and becomes E2 82 AC.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

namespace {

// Returns -1 for a character that is not a hex digit; callers test for that before they combine
// digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes from 0x80 up would be where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// One piece of a tag. hasValue tells a bare word such as b from name=value, and also from an empty
// quoted value, which value alone could not show.
struct Attribute {
    std::string key;   // lower case
    std::string value; // as written, quotes removed
    bool hasValue = false;
};

// Splits `name=value key=value ...`; values may be double-quoted. nullopt when malformed.
std::optional<std::vector<Attribute>> SplitTag(std::string_view body) {
    // For sprite="NAME" index=2 the result is {sprite, NAME} and {index, 2}. The first entry
    // doubles as the tag's name, which is why ApplyTag looks at front().
    std::vector<Attribute> out;
    size_t i = 0;
    auto skipSpaces = [&] {
        while (i < body.size() && body[i] == ' ') ++i;
    };
    while (true) {
        skipSpaces();
        if (i >= body.size()) break;
        Attribute a;
        size_t start = i;
        while (i < body.size() && body[i] != '=' && body[i] != ' ') ++i;
        a.key = Lower(body.substr(start, i - start));
        // Happens when the piece starts with '=', as in "=5".
        if (a.key.empty()) return std::nullopt;
        if (i < body.size() && body[i] == '=') {
            ++i;
            a.hasValue = true;
            // Single quotes work too, and the value runs to the next mark of the same kind, so it
            // may hold spaces or be empty. It cannot hold '<' or '>', because ParseInto has
            // already ended the tag there.
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                const char quote = body[i++];
                size_t end = body.find(quote, i);
                if (end == std::string_view::npos) return std::nullopt;
                a.value = std::string(body.substr(i, end - i));
                i = end + 1;
            } else {
                start = i;
                while (i < body.size() && body[i] != ' ') ++i;
                a.value = std::string(body.substr(start, i - start));
                if (a.value.empty()) return std::nullopt;
            }
        }
        out.push_back(std::move(a));
    }
    // A successful result has at least one entry, so callers may use front() without a check.
    if (out.empty()) return std::nullopt;
    return out;
}

// The whole string has to be a number: "12" parses, while "12pt" and an empty string give nullopt.
// from_chars ignores the locale, so the decimal separator is a point everywhere.
std::optional<float> ParseNumber(std::string_view s) {
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Same whole-string rule as ParseNumber; a value too large for int also gives nullopt.
std::optional<int> ParseInt(std::string_view s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

constexpr int MAX_STYLE_DEPTH = 8; // a style that names itself must not recurse for ever
// Counted in code points between the brackets. It bounds how far ParseInto looks for a '>' after a
// stray '<'.
constexpr size_t MAX_TAG_LENGTH = 128;

// Formatting in force at the current point of the text, shared by nested style expansions. options
// and out must stay the first two members, because ParseRichText initialises them by position.
struct ParseState {
    const RichTextParseOptions& options;
    std::vector<RichTextItem>& out;
    std::vector<glm::vec4> colors; // stack of <color> values
    // A single value, not a stack: a new <alpha> replaces it and </alpha> goes back to 1.
    float alpha = 1.0f;
    // bold and italic count open tags, so in <b><b>x</b>y</b> the y is still bold.
    int bold = 0;
    int italic = 0;
    std::vector<std::pair<float, float>> sizes; // (scale, absolute)
    // Points into the RichTextStyles table, which must therefore stay unchanged while parsing
    // runs.
    std::vector<const RichTextStyles::Style*> openStyles;
    // Number of style expansions currently nested, compared with MAX_STYLE_DEPTH.
    int depth = 0;

    void Emit(char32_t cp) {
        RichTextItem item;
        item.codepoint = cp;
        Decorate(item);
        out.push_back(std::move(item));
    }
    void Decorate(RichTextItem& item) const {
        if (!colors.empty()) {
            item.color = colors.back();
            item.colorTagged = true;
        }
        // Multiplies with the alpha of the colour tag: <color=#FF000080> together with <alpha=#80>
        // gives about 0.502 * 0.502 = 0.252.
        item.color.a *= alpha;
        item.bold = bold > 0;
        item.italic = italic > 0;
        // The innermost size wins outright; nested percentages do not multiply, so 50% inside 50%
        // is still 0.5.
        if (!sizes.empty()) {
            item.sizeScale = sizes.back().first;
            item.sizeOverride = sizes.back().second;
        }
    }
};

// Declared early because ApplyTag and ParseInto call each other.
void ParseInto(std::u32string_view text, ParseState& state);

// Applies one tag body (between '<' and '>'); false means "not a tag, show it as text".
bool ApplyTag(std::string_view body, ParseState& state) {
    if (body.empty() || body[0] == ' ') return false; // "a < b > c" is prose, not a tag
    if (body[0] == '/') {
        const std::string name = Lower(body.substr(1));
        if (name == "color") {
            // A closing tag with nothing to close is swallowed, not shown as text.
            if (!state.colors.empty()) state.colors.pop_back();
        } else if (name == "b") {
            state.bold = std::max(0, state.bold - 1);
        } else if (name == "i") {
            state.italic = std::max(0, state.italic - 1);
        } else if (name == "alpha") {
            state.alpha = 1.0f;
        } else if (name == "size") {
            if (!state.sizes.empty()) state.sizes.pop_back();
        } else if (name == "style") {
            if (state.openStyles.empty()) return true;
            const RichTextStyles::Style* style = state.openStyles.back();
            // Popped before its closing markup is parsed, so a </style> inside that markup closes
            // the enclosing style and not this one again.
            state.openStyles.pop_back();
            if (state.depth >= MAX_STYLE_DEPTH) return true;
            ++state.depth;
            ParseInto(DecodeUtf8(style->closing), state);
            --state.depth;
        } else {
            return false;
        }
        return true;
    }
    auto attributes = SplitTag(body);
    if (!attributes) return false;
    const Attribute& head = attributes->front();
    // Extra words disqualify the tag, so <b x> stays visible as text.
    if (head.key == "b" && !head.hasValue && attributes->size() == 1) {
        ++state.bold;
        return true;
    }
    if (head.key == "i" && !head.hasValue && attributes->size() == 1) {
        ++state.italic;
        return true;
    }
    // No check on the number of attributes here: <br /> splits into "br" and "/" and still counts
    // as a break.
    if ((head.key == "br" || head.key == "br/") && !head.hasValue) {
        state.Emit(U'\n');
        return true;
    }
    if (head.key == "color" && head.hasValue) {
        glm::vec4 c;
        // Returning before the push keeps the stack unchanged when the colour is not recognised.
        if (!ParseHtmlColor(head.value, c)) return false;
        state.colors.push_back(c);
        return true;
    }
    if (head.key == "alpha" && head.hasValue) {
        const std::string_view v = head.value;
        // Exactly '#' and two hex digits; #80 gives 128 / 255, about 0.502.
        if (v.size() != 3 || v[0] != '#' || HexDigit(v[1]) < 0 || HexDigit(v[2]) < 0) return false;
        state.alpha = static_cast<float>(HexDigit(v[1]) * 16 + HexDigit(v[2])) / 255.0f;
        return true;
    }
    if (head.key == "size" && head.hasValue) {
        std::string_view v = head.value;
        // "150%" stores scale 1.5 with no absolute size; "24" and "24px" store scale 1 and 24
        // points. Zero points is refused, since a sizeOverride of 0 means there is none.
        if (!v.empty() && v.back() == '%') {
            auto pct = ParseNumber(v.substr(0, v.size() - 1));
            if (!pct || *pct < 0) return false;
            state.sizes.emplace_back(*pct / 100.0f, 0.0f);
        } else {
            if (v.size() > 2 && v.substr(v.size() - 2) == "px") v = v.substr(0, v.size() - 2);
            auto points = ParseNumber(v);
            if (!points || *points <= 0) return false;
            state.sizes.emplace_back(1.0f, *points);
        }
        return true;
    }
    if (head.key == "sprite") {
        RichTextItem item;
        bool named = false;
        if (head.hasValue) {
            // <sprite="NAME" ...> names the sprite; <sprite=3> is an index into the default set.
            if (auto index = ParseInt(head.value); index && body.find('"') == std::string_view::npos) {
                item.spriteIndex = *index;
                // The name "#3" for <sprite=3> keeps the sprite field non-empty, which is what
                // IsSprite tests.
                item.sprite = "#" + head.value;
            } else {
                item.sprite = head.value;
            }
            named = true;
        }
        // A name attribute replaces a name given by the tag itself. An unknown attribute, or one
        // without a value, turns the whole tag back into text.
        for (size_t k = 1; k < attributes->size(); ++k) {
            const Attribute& a = (*attributes)[k];
            if (!a.hasValue) return false;
            if (a.key == "name") {
                item.sprite = a.value;
                named = true;
            } else if (a.key == "index") {
                auto index = ParseInt(a.value);
                if (!index || *index < 0) return false;
                item.spriteIndex = *index;
            } else if (a.key == "tint" || a.key == "color") {
                // accepted and ignored: sprites keep their own colours
            } else {
                return false;
            }
        }
        // An index alone does not identify a sprite, so <sprite index=2> is refused.
        if (!named || item.sprite.empty()) return false;
        state.Decorate(item);
        // Sprites keep their own colours; only the alpha of the text applies.
        item.color = glm::vec4(1.0f, 1.0f, 1.0f, item.color.a);
        item.colorTagged = false;
        state.out.push_back(std::move(item));
        return true;
    }
    if (head.key == "style" && head.hasValue && attributes->size() == 1) {
        if (state.options.styles == nullptr) return false;
        const RichTextStyles::Style* style = state.options.styles->Find(head.value);
        if (style == nullptr) return false;
        state.openStyles.push_back(style);
        // At the limit the style is still pushed, so that it can pair with a later </style>, but
        // its markup is not expanded. A style whose opening names itself expands eight times and
        // stops at the ninth.
        if (state.depth >= MAX_STYLE_DEPTH) return true;
        ++state.depth;
        ParseInto(DecodeUtf8(style->opening), state);
        --state.depth;
        return true;
    }
    return false;
}

// Walks the text once. Style markup comes through here too and adds its items to the same output.
void ParseInto(std::u32string_view text, ParseState& state) {
    size_t i = 0;
    while (i < text.size()) {
        const char32_t c = text[i];
        if (c == U'<' && state.options.richText) {
            size_t end = i + 1;
            // Stopping at another '<' lets a real tag follow a stray bracket: in "a <b <i>x" the
            // first '<' is text and <i> still applies.
            while (end < text.size() && text[end] != U'>' && text[end] != U'<' && end - i <= MAX_TAG_LENGTH) {
                ++end;
            }
            if (end < text.size() && text[end] == U'>') {
                // If the tag is refused, only its '<' is emitted below, and the scan goes on with
                // the character after it.
                if (ApplyTag(EncodeUtf8(text.substr(i + 1, end - i - 1)), state)) {
                    i = end + 1;
                    continue;
                }
            }
        }
        // Dropped so that a CR LF pair gives one line break.
        if (c == U'\r') {
            ++i;
            continue;
        }
        state.Emit(c);
        ++i;
    }
}

} // namespace

// Leaves out untouched when it returns false. Hex digits and colour names are accepted in either
// case.
bool ParseHtmlColor(std::string_view value, glm::vec4& out) {
    if (!value.empty() && value[0] == '#') {
        const std::string_view hex = value.substr(1);
        for (char c : hex) {
            if (HexDigit(c) < 0) return false;
        }
        auto pair = [&](size_t k) { return static_cast<float>(HexDigit(hex[k]) * 16 + HexDigit(hex[k + 1])) / 255.0f; };
        // Multiplying by 17 repeats the digit: F gives 255, and 8 gives 136, the same as 88.
        auto single = [&](size_t k) { return static_cast<float>(HexDigit(hex[k]) * 17) / 255.0f; };
        switch (hex.size()) {
        case 3:
            out = {single(0), single(1), single(2), 1.0f};
            return true;
        case 4:
            out = {single(0), single(1), single(2), single(3)};
            return true;
        case 6:
            out = {pair(0), pair(2), pair(4), 1.0f};
            return true;
        case 8:
            out = {pair(0), pair(2), pair(4), pair(6)};
            return true;
        default:
            return false;
        }
    }
    struct Named {
        const char* name;
        glm::vec4 color;
    };
    // Names must be in lower case here, because the value is lowered before the comparison.
    static const Named named[] = {
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"lightblue", {0.678f, 0.847f, 0.902f, 1}},
        {"yellow", {1, 0.922f, 0.016f, 1}},
        {"orange", {1, 0.502f, 0, 1}},
        {"purple", {0.627f, 0.125f, 0.941f, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
    };
    const std::string lower = Lower(value);
    for (const Named& n : named) {
        if (lower == n.name) {
            out = n.color;
            return true;
        }
    }
    return false;
}

// Tags still open at the end of the text are simply dropped; no closing markup is added for a
// style left open.
std::vector<RichTextItem> ParseRichText(std::string_view text, const RichTextParseOptions& options) {
    std::vector<RichTextItem> out;
    out.reserve(text.size());
    ParseState state{options, out};
    ParseInto(DecodeUtf8(text), state);
    return out;
}

// Runs the same parser, so it agrees with what is displayed: text from styles is kept, <br>
// becomes a newline, and sprites leave nothing behind.
std::string StripRichText(std::string_view text, const RichTextParseOptions& options) {
    std::u32string shown;
    for (const RichTextItem& item : ParseRichText(text, options)) {
        if (!item.IsSprite()) shown.push_back(item.codepoint);
    }
    return EncodeUtf8(shown);
}

} // namespace engine
