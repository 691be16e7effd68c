/*
 * Turns rich text into positioned glyph quads and draws them as triangles. Draw asks GetLayout for
 * the quads; GetLayout returns its cached layout while a key of the inputs still matches, and
 * otherwise parses the text and calls LayoutAt, several times when auto-sizing. LayoutAt measures
 * in pixels, so glyphs are rasterised at their on-screen size, and converts back to canvas units
 * at the end. Colours other than tags are applied in Draw, so a fade or tint needs no new layout.
 */
#include "engine/ui/TextElement.h"

#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Scripts written without spaces break between any two characters.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// One per RichTextItem at the same index; item points into the caller's vector, which must outlive
// the layout pass.
struct Element {
    const RichTextItem* item = nullptr;
    const Sprite* sprite = nullptr;
    float em = 0.0f;      // pixels
    float advance = 0.0f; // pixels, kerning with the previous element included
    bool bold = false;
};

struct Line {
    size_t begin = 0, end = 0; // elements [begin, end)
    float width = 0.0f;        // without trailing spaces
};

// Trailing spaces stay in the line's range but do not count here, so they cannot shift a centred
// or right-aligned line.
float LineWidth(const std::vector<Element>& els, size_t begin, size_t end) {
    while (end > begin && els[end - 1].item->codepoint == U' ') --end;
    float w = 0.0f;
    for (size_t i = begin; i < end; ++i) w += els[i].advance;
    return w;
}

} // namespace

void TextElement::SetText(std::string text) {
    if (text == m_text) return;
    m_text = std::move(text);
    ++_revision;
}

void TextElement::SetAutoSize(bool on, float minSize, float maxSize) {
    ++_revision;
    m_autoSize = on;
    // The bounds are forced into order, with 1 as the floor: (40, 20) becomes 20 to 20, and (0, 0)
    // becomes 1 to 1.
    m_fontSizeMin = std::max(1.0f, std::min(minSize, maxSize));
    m_fontSizeMax = std::max(m_fontSizeMin, maxSize);
}

std::string TextElement::ShownText(const RichTextStyles* styles) const {
    return StripRichText(m_text, RichTextParseOptions{styles, m_richText});
}

// With glyphs false it only measures: size, lines and truncated are filled, but no glyph is
// requested from the font.
TextElement::Layout TextElement::LayoutAt(Font& font, SpriteAtlas& atlas, const std::vector<RichTextItem>& items,
                                          float size, const engine::Rect& rect, float ps, bool glyphs) const {
    Layout out;
    out.fontSize = size;
    const float px = size * ps;
    const FontMetrics metrics = font.Metrics(px, m_bold);
    const float lineHeight = metrics.LineHeight() + m_lineSpacing * ps;
    // An infinite width means the overflow test below is never met, so only line breaks split the
    // text.
    const float maxWidth = m_wrapping ? rect.size.x * ps : std::numeric_limits<float>::infinity();

    std::vector<Element> els;
    els.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        Element e;
        e.item = &items[i];
        // An explicit size replaces the base size, so auto-sizing does not shrink such items.
        e.em = items[i].sizeOverride > 0 ? items[i].sizeOverride * ps : px * items[i].sizeScale;
        e.bold = m_bold || items[i].bold;
        if (items[i].IsSprite()) {
            // <sprite=N> counts through the atlas in order, as a default sprite set would.
            if (items[i].sprite[0] == '#') {
                const auto& all = atlas.Sprites();
                const auto n = static_cast<size_t>(std::max(items[i].spriteIndex, 0));
                e.sprite = n < all.size() ? &all[n] : nullptr;
            } else {
                e.sprite = atlas.Find(items[i].sprite);
            }
            if (e.sprite && e.sprite->pixelSize.y > 0) {
                // Sprites are one em high and keep their proportions: 64 by 32 pixels at an em of
                // 40 is 80 wide.
                e.advance = e.em * static_cast<float>(e.sprite->pixelSize.x) / static_cast<float>(e.sprite->pixelSize.y);
            }
        } else if (!items[i].IsLineBreak()) {
            e.advance = font.Advance(items[i].codepoint, e.em, e.bold);
            if (i > 0 && !items[i - 1].IsSprite() && !items[i - 1].IsLineBreak()) {
                e.advance += font.Kerning(items[i - 1].codepoint, items[i].codepoint, e.em, e.bold);
            }
        }
        els.push_back(e);
    }

    // Greedy wrapping: break after a space, around CJK characters, or mid-word when a
    // single word is wider than the rectangle.
    std::vector<Line> lines;
    size_t start = 0;
    // The comparison includes the end so that empty text gives one empty line and a final line
    // break opens another: "a" plus a break makes two lines.
    while (start <= els.size()) {
        float x = 0.0f;
        size_t i = start;
        size_t lastBreak = std::numeric_limits<size_t>::max(); // break after this element
        size_t end = els.size();
        size_t next = els.size() + 1;
        for (; i < els.size(); ++i) {
            const char32_t c = els[i].item->codepoint;
            if (els[i].item->IsLineBreak()) {
                end = i;
                next = i + 1;
                break;
            }
            if (i > start && IsCjk(c)) lastBreak = i - 1;
            // With elements 10 wide and a limit of 35, "AB CD" overflows at C (40), and the break
            // saved at the space makes the lines "AB " and "CD". A space may hang past the edge.
            // Requiring i > start keeps a wrapped line from being empty, without which a very
            // narrow rectangle would loop for ever.
            if (x + els[i].advance > maxWidth + 0.01f && i > start && c != U' ') {
                if (lastBreak != std::numeric_limits<size_t>::max() && lastBreak >= start) {
                    end = next = lastBreak + 1;
                } else {
                    end = next = i;
                }
                break;
            }
            x += els[i].advance;
            if (c == U' ' || IsCjk(c)) lastBreak = i;
        }
        if (i >= els.size() && next == els.size() + 1) {
            end = els.size();
        }
        lines.push_back({start, end, LineWidth(els, start, end)});
        if (next > els.size()) break;
        const bool wrapped = next == end; // a line feed is consumed; a wrap is not
        start = next;
        // Spaces where a line wrapped do not start the next line.
        while (wrapped && start < els.size() && els[start].item->codepoint == U' ') ++start;
    }

    const float top = rect.Max().y * ps;
    const float bottom = rect.min.y * ps;
    const float blockHeight = static_cast<float>(lines.size()) * lineHeight;
    // Y grows upwards. In a rectangle from 0 to 100 a block 40 high starts at 100 for top, 70 for
    // middle and 40 for bottom.
    float blockTop = top;
    if (m_alignV == TextAlignV::Middle) blockTop = (top + bottom) * 0.5f + blockHeight * 0.5f;
    if (m_alignV == TextAlignV::Bottom) blockTop = bottom + blockHeight;

    size_t shown = lines.size();
    if (m_overflow != TextOverflow::Overflow) {
        // Starts at the second line, so the first is shown even in a rectangle too low for it.
        // With a height of 100 and lines of 40 from the top, the third line would end at -20, so
        // two are shown.
        for (size_t k = 1; k < lines.size(); ++k) {
            const float lineBottom = blockTop - static_cast<float>(k + 1) * lineHeight;
            if (lineBottom < bottom - 0.5f) {
                shown = k;
                break;
            }
        }
        out.truncated = shown < lines.size();
    }

    std::vector<RichTextItem> dots;
    if (out.truncated && m_overflow == TextOverflow::Ellipsis && shown > 0) {
        // Make room for "..." at the end of the last shown line.
        RichTextItem dot = els.empty() ? RichTextItem{} : *els[lines[shown - 1].end > lines[shown - 1].begin
                                                                  ? lines[shown - 1].end - 1
                                                                  : lines[shown - 1].begin]
                                                               .item;
        // The dot keeps the tag colour and italics copied from the last element, but is measured
        // and drawn at px and m_bold, so size tags do not affect it.
        dot.codepoint = U'.';
        dot.sprite.clear();
        const float dotWidth = font.Advance(U'.', px, m_bold) * 3.0f;
        // Elements are dropped until the dots fit: five of 10 with dots 12 wide in 50 leave three
        // (42). If nothing fits beside them, the line is only dots.
        Line& last = lines[shown - 1];
        while (last.end > last.begin && LineWidth(els, last.begin, last.end) + dotWidth > rect.size.x * ps) --last.end;
        last.width = LineWidth(els, last.begin, last.end) + dotWidth;
        dots.assign(3, dot);
    }

    float widest = 0.0f;
    for (size_t k = 0; k < shown; ++k) {
        const Line& line = lines[k];
        widest = std::max(widest, line.width);
        if (!glyphs) continue;
        const float baseline = blockTop - metrics.ascent - static_cast<float>(k) * lineHeight;
        float pen = rect.min.x * ps;
        if (m_alignH == TextAlignH::Center) pen = (rect.min.x + rect.size.x * 0.5f) * ps - line.width * 0.5f;
        if (m_alignH == TextAlignH::Right) pen = rect.Max().x * ps - line.width;

        auto emitGlyph = [&](const RichTextItem& item, float em, bool bold) {
            const Glyph glyph = font.GetGlyph(item.codepoint, em, bold); // copied: the cache may move
            if (glyph.size.x > 0 && glyph.size.y > 0) {
                LaidOutGlyph g;
                g.min = {pen + glyph.bearing.x, baseline + glyph.bearing.y - glyph.size.y};
                g.max = {pen + glyph.bearing.x + glyph.size.x, baseline + glyph.bearing.y};
                g.uvTopLeft = glyph.uvTopLeft;
                g.uvBottomRight = glyph.uvBottomRight;
                g.tagColor = item.color;
                g.colorTagged = item.colorTagged;
                g.italic = item.italic;
                out.glyphs.push_back(g);
            }
        };
        for (size_t i = line.begin; i < line.end; ++i) {
            const Element& e = els[i];
            if (e.item->IsSprite()) {
                if (e.sprite) {
                    LaidOutGlyph g;
                    g.min = {pen, baseline + metrics.descent * 0.5f};
                    g.max = {pen + e.advance, g.min.y + e.em};
                    g.uvTopLeft = e.sprite->uvTopLeft;
                    g.uvBottomRight = e.sprite->uvBottomRight;
                    g.tagColor = e.item->color;
                    g.fromAtlas = true;
                    out.glyphs.push_back(g);
                }
            } else {
                emitGlyph(*e.item, e.em, e.bold);
            }
            pen += e.advance;
        }
        if (k + 1 == shown) {
            for (const RichTextItem& dot : dots) {
                emitGlyph(dot, px, m_bold);
                pen += font.Advance(U'.', px, m_bold);
            }
        }
    }
    for (LaidOutGlyph& g : out.glyphs) {
        g.min /= ps;
        g.max /= ps;
    }
    out.lines = static_cast<int>(shown);
    out.size = {widest / ps, static_cast<float>(shown) * lineHeight / ps};
    return out;
}

// The returned reference is to the cached member, so a later call that rebuilds the layout
// overwrites it.
const TextElement::Layout& TextElement::GetLayout(Font& font, SpriteAtlas& atlas, const RichTextStyles* styles,
                                                  float pixelScale) {
    const engine::Rect rect = Rect().GetRect();
    // LayoutAt divides by the scale, so zero must not reach it.
    pixelScale = std::max(pixelScale, 1e-3f);
    // Any new setting that changes the layout must be added here, or the old layout would be
    // reused. The flags share one integer: four booleans in bits 0 to 3, the alignments in two
    // bits each from 4 and 6, the overflow mode from 8.
    Key key{m_text, m_fontSize, m_fontSizeMin, m_fontSizeMax, m_lineSpacing, pixelScale, rect.min, rect.size,
            (m_bold ? 1 : 0) | (m_wrapping ? 2 : 0) | (m_autoSize ? 4 : 0) | (m_richText ? 8 : 0) |
                (static_cast<int>(m_alignH) << 4) | (static_cast<int>(m_alignV) << 6) |
                (static_cast<int>(m_overflow) << 8),
            font.Generation(), &font};
    if (_hasLayout && key == _key) return _layout;

    const std::vector<RichTextItem> items = ParseRichText(m_text, RichTextParseOptions{styles, m_richText});
    auto build = [&] {
        if (!m_autoSize) return LayoutAt(font, atlas, items, m_fontSize, rect, pixelScale);
        // Half a unit of slack absorbs rounding. Width is tested only without wrapping, since
        // wrapping already breaks lines at the rectangle's width.
        auto fits = [&](const Layout& l) {
            return !l.truncated && l.size.y <= rect.size.y + 0.5f && (m_wrapping || l.size.x <= rect.size.x + 0.5f);
        };
        // Largest size that fits, by bisection; the minimum when nothing fits. Sizes tried are
        // only measured: their glyphs would fill the glyph cache with sizes never drawn.
        auto measure = [&](float size) { return LayoutAt(font, atlas, items, size, rect, pixelScale, false); };
        float chosen = m_fontSizeMax;
        if (!fits(measure(chosen))) {
            float lo = m_fontSizeMin, hi = m_fontSizeMax;
            // lo is the minimum or a size that fitted, hi one that did not. From 20 to 60 with 37
            // the largest that fits, the trials are 40, 30, 35, 37, 38, 37, 37. Whole-number steps
            // can leave a gap of 1 that never closes, hence the cap on iterations.
            for (int iteration = 0; iteration < 7 && hi - lo > 0.5f; ++iteration) {
                const float mid = std::floor((lo + hi) * 0.5f);
                if (fits(measure(mid))) {
                    lo = mid;
                } else {
                    hi = mid;
                }
            }
            chosen = lo;
        }
        return LayoutAt(font, atlas, items, chosen, rect, pixelScale);
    };
    _layout = build();
    // Rasterising new glyphs may have cleared the glyph cache and with it earlier uvs.
    if (font.Generation() != key.generation) {
        key.generation = font.Generation();
        _layout = build();
        key.generation = font.Generation();
    }
    _key = std::move(key);
    _hasLayout = true;
    return _layout;
}

void TextElement::Draw(UiDrawContext& context, const engine::Rect&) {
    if (m_text.empty()) return;
    const glm::vec4 base = DrawColor();
    if (base.a <= 0.0f) return;
    UiSystem& system = context.System();
    Font& font = system.GetFont();
    SpriteAtlas& atlas = system.Atlas();
    const Layout& layout = GetLayout(font, atlas, &system.Styles(), context.PixelScale());

    // Glyphs and inline sprites use two textures; emit each run in order so overlaps stay right.
    auto flush = [&](bool fromAtlas) {
        if (_vertices.empty()) return;
        context.AddTriangles(_vertices, fromAtlas ? &atlas.GetTexture() : &font.GetTexture());
        _vertices.clear();
    };
    _vertices.clear();
    bool currentAtlas = false;
    for (const LaidOutGlyph& g : layout.glyphs) {
        // A text, sprite, text sequence gives three batches; a sprite in front flushes an empty
        // buffer, which does nothing.
        if (g.fromAtlas != currentAtlas) {
            flush(currentAtlas);
            currentAtlas = g.fromAtlas;
        }
        glm::vec4 colour = base;
        if (g.fromAtlas) {
            // White keeps a sprite's own colours; only alpha is taken from the text.
            colour = glm::vec4(1.0f, 1.0f, 1.0f, base.a);
        } else if (g.colorTagged) {
            // A colour tag replaces the element's colour, yet still follows the state tint.
            colour = glm::vec4(glm::vec3(g.tagColor) * glm::vec3(StateTint()), base.a);
        }
        colour.a *= g.tagColor.a;
        if (colour.a <= 0.0f) continue;
        // Italics are a shear of the top edge: a glyph 30 high leans 6 to the right.
        const float skew = g.italic ? (g.max.y - g.min.y) * 0.2f : 0.0f;
        const UiVertex bl{{g.min.x, g.min.y, 0}, {g.uvTopLeft.x, g.uvBottomRight.y}, colour};
        const UiVertex br{{g.max.x, g.min.y, 0}, g.uvBottomRight, colour};
        const UiVertex tr{{g.max.x + skew, g.max.y, 0}, {g.uvBottomRight.x, g.uvTopLeft.y}, colour};
        const UiVertex tl{{g.min.x + skew, g.max.y, 0}, g.uvTopLeft, colour};
        _vertices.insert(_vertices.end(), {bl, br, tr, bl, tr, tl});
    }
    // The last run has no texture change after it to flush it.
    flush(currentAtlas);
}

} // namespace engine
