#pragma once
// A text element: UTF-8 text with inline tags (see RichText.h), font size, alignment,
// wrapping, overflow and optional auto-size, drawn with the UI system's font (its fallback
// face covers CJK) and inline sprites from the atlas.
//
// Layout runs when the element is drawn or measured, and is cached until the text, size,
// rectangle, pixel density or the font's glyph cache changes; colour and alpha changes
// (fades) reuse the cached layout.
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

#include <string>
#include <vector>

namespace engine {

class Font;
class SpriteAtlas;
class Texture;

enum class TextAlignH : int { Left = 0, Center = 1, Right = 2 };
enum class TextAlignV : int { Top = 0, Middle = 1, Bottom = 2 };
enum class TextOverflow : int {
    Overflow = 0, // lines past the rectangle still draw
    Truncate = 1, // lines that do not fit are dropped
    Ellipsis = 2, // as Truncate, with "..." closing the last shown line
};

class TextElement : public Graphic {
public:
    const std::string& Text() const { return m_text; }
    void SetText(std::string text);
    // Moves on whenever the text or a setting below changes, so a copy (a shadow) can tell
    // it is current without comparing the text.
    unsigned Revision() const { return _revision; }

    float FontSize() const { return m_fontSize; }
    void SetFontSize(float size) {
        m_fontSize = size > 0 ? size : 1.0f;
        ++_revision;
    }
    bool Bold() const { return m_bold; }
    void SetBold(bool on) {
        m_bold = on;
        ++_revision;
    }
    TextAlignH AlignH() const { return m_alignH; }
    TextAlignV AlignV() const { return m_alignV; }
    void SetAlignment(TextAlignH h, TextAlignV v) {
        m_alignH = h;
        m_alignV = v;
        ++_revision;
    }
    bool Wrapping() const { return m_wrapping; }
    void SetWrapping(bool on) {
        m_wrapping = on;
        ++_revision;
    }
    TextOverflow Overflow() const { return m_overflow; }
    void SetOverflow(TextOverflow o) {
        m_overflow = o;
        ++_revision;
    }
    // Auto-size picks the largest size in [min, max] whose layout fits the rectangle.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on, float minSize = 18.0f, float maxSize = 72.0f);
    float AutoSizeMin() const { return m_fontSizeMin; }
    float AutoSizeMax() const { return m_fontSizeMax; }
    bool RichTextEnabled() const { return m_richText; }
    void SetRichText(bool on) {
        m_richText = on;
        ++_revision;
    }
    float LineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float extraUnits) {
        m_lineSpacing = extraUnits;
        ++_revision;
    }

    struct LaidOutGlyph {
        glm::vec2 min{0.0f}, max{0.0f}; // in the element's space
        glm::vec2 uvTopLeft{0.0f}, uvBottomRight{0.0f};
        glm::vec4 tagColor{1.0f};
        bool colorTagged = false;
        bool italic = false;
        bool fromAtlas = false; // inline sprite: atlas texture, else the font's
    };
    struct Layout {
        std::vector<LaidOutGlyph> glyphs;
        glm::vec2 size{0.0f};   // of the text block, element units
        int lines = 0;
        float fontSize = 0.0f;  // after auto-size
        bool truncated = false;
    };
    // Lays out (or returns the cached layout) for the current rectangle.
    const Layout& GetLayout(Font& font, SpriteAtlas& atlas, const RichTextStyles* styles, float pixelScale = 1.0f);
    // The text without tags, as a player reads it.
    std::string ShownText(const RichTextStyles* styles = nullptr) const;

    void Draw(UiDrawContext& context, const engine::Rect& rect) override;

private:
    // glyphs false: lines and size only, so trying a size rasterises nothing.
    Layout LayoutAt(Font& font, SpriteAtlas& atlas, const std::vector<RichTextItem>& items, float size,
                    const engine::Rect& rect, float pixelScale, bool glyphs = true) const;

    std::string m_text;
    float m_fontSize = 36.0f;
    bool m_bold = false;
    TextAlignH m_alignH = TextAlignH::Left;
    TextAlignV m_alignV = TextAlignV::Top;
    bool m_wrapping = true;
    TextOverflow m_overflow = TextOverflow::Overflow;
    bool m_autoSize = false;
    float m_fontSizeMin = 18.0f;
    float m_fontSizeMax = 72.0f;
    bool m_richText = true;
    float m_lineSpacing = 0.0f;
    unsigned _revision = 0;

    struct Key {
        std::string text;
        float fontSize = 0, minSize = 0, maxSize = 0, lineSpacing = 0, pixelScale = 0;
        glm::vec2 rectMin{0.0f}, rectSize{0.0f};
        int flags = 0;
        unsigned generation = 0;
        const Font* font = nullptr;
        bool operator==(const Key&) const = default;
    };
    Key _key;
    bool _hasLayout = false;
    Layout _layout;
    std::vector<UiVertex> _vertices;
};

} // namespace engine
