#pragma once
// System fonts rasterised with stb_truetype into one glyph-cache texture, on demand.
//
// A Font is a chain of faces: the main face (regular, and bold when present) then fallbacks
// (CJK), searched in that order for each codepoint. Faces are found through fontconfig, then
// known Debian paths. No face at all is not fatal: one warning, every glyph reports
// found = false with a zero-size bitmap and an advance of half the pixel size, so layout still
// works and text draws as nothing (or as boxes, with Options::missingAsBox).
//
// Sizes are em sizes in pixels (a 32 px font has a 32 px em square), rounded to whole pixels
// for the cache. Coordinates follow the UI: y grows UP, the pen sits on the baseline.
// The cache never needs a GL context; the texture uploads when first bound.
//
// Glyph records are valid until Generation() changes: when the cache fills up it is cleared
// and the generation increments, so callers that keep uvs across frames re-query then.
// Text whose size is tweened leaves a set of glyphs at every pixel size it passed, so the
// cache would fill and grow in a long session; BeginFrame clears it between frames once it is
// half full, and a frame's text rasterises anew; it grows only for a frame whose own text does
// not fit. (Clearing when full, mid-frame, would leave text drawn earlier in that frame
// pointing at pixels since overwritten.)
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Texture.h"

namespace engine {

struct FontMetrics {
    float ascent = 0.0f;  // baseline to the top of tall letters, pixels, positive
    float descent = 0.0f; // baseline to the bottom of descenders, pixels, NEGATIVE
    float lineGap = 0.0f; // extra space between lines
    float LineHeight() const { return ascent - descent + lineGap; }
};

struct Glyph {
    char32_t codepoint = 0;
    bool found = false;        // false: no face has it (drawn as nothing, or as a box)
    float advance = 0.0f;      // pen advance, pixels
    glm::vec2 bearing{0.0f};   // bitmap's top-left corner relative to the pen on the baseline:
                               // x right, y UP (so the top edge is at baseline + bearing.y)
    glm::vec2 size{0.0f};      // bitmap size, pixels (0 for spaces)
    glm::vec2 uvTopLeft{0.0f}; // in GetTexture()
    glm::vec2 uvBottomRight{0.0f};
    int faceIndex = -1; // which face of the chain drew it (-1: none)
};

struct TextMeasure {
    float width = 0.0f;  // widest line, pixels
    float height = 0.0f; // lines * line height (last line without its gap)
    int lines = 0;
};

class Font {
  public:
    struct Options {
        std::string regularPath;                // empty: look it up
        std::string boldPath;                   // empty: look it up; missing bold falls back to regular
        std::vector<std::string> fallbackPaths; // empty: look up the CJK fallback
        int cacheSize = 1024;                   // glyph texture edge, pixels; grows to 2x for a frame's text that
                                                // does not fit
        bool missingAsBox = false;              // draw a hollow box for codepoints no face covers
        bool lookUpMissing = true;              // false: use only the paths given (tests)
    };

    // Finds the default faces (DejaVu Sans, DejaVu Sans Bold, Droid Sans Fallback). Never null.
    static std::unique_ptr<Font> LoadDefault();
    explicit Font(Options options);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool HasAnyFace() const;
    // Paths of the faces in search order (regular chain), for diagnostics.
    std::vector<std::string> FacePaths() const;
    bool Covers(char32_t codepoint) const; // some face has a glyph for it

    // Rasterises on first use. The reference is valid until the next GetGlyph call that
    // grows or clears the cache; copy the record if you need it longer.
    const Glyph& GetGlyph(char32_t codepoint, float pixelSize, bool bold = false);
    // Horizontal adjustment between two glyphs of the same face, pixels (0 across faces).
    float Kerning(char32_t left, char32_t right, float pixelSize, bool bold = false) const;
    // Of the main face (the fallback's lines are fitted into these).
    FontMetrics Metrics(float pixelSize, bool bold = false) const;
    float Advance(char32_t codepoint, float pixelSize, bool bold = false) const;

    // Plain text (no tags); '\n' breaks lines. Advances plus kerning, no wrapping.
    TextMeasure MeasureText(std::string_view utf8, float pixelSize, bool bold = false) const;
    TextMeasure MeasureText(std::u32string_view text, float pixelSize, bool bold = false) const;

    Texture& GetTexture();
    std::uint32_t Generation() const { return _generation; }
    std::size_t CachedGlyphs() const { return _cache.size(); } // by codepoint, pixel size and weight
    // Call before the glyphs of a frame are asked for: past half full, the cache is cleared.
    void BeginFrame();
    // Drops every rasterised glyph and a grown texture (low memory); glyphs come back on their
    // next use, and Generation() changes so layouts pick up the new places.
    void ReleaseGlyphs();

    // UTF-8 to codepoints; invalid bytes become U+FFFD.
    static std::u32string DecodeUtf8(std::string_view utf8);

  private:
    struct Face;
    struct CacheKey {
        char32_t codepoint;
        int pixelSize;
        bool bold;
        bool operator==(const CacheKey&) const = default;
    };
    struct CacheKeyHash {
        std::size_t operator()(const CacheKey& k) const noexcept;
    };
    struct Resolved {
        const Face* face = nullptr;
        int faceIndex = -1;
        int glyphIndex = 0;
    };

    Resolved Resolve(char32_t codepoint, bool bold) const;
    float ScaleFor(const Face& face, float pixelSize) const;
    bool Pack(int w, int h, int& x, int& y);
    void ClearCache(int newEdge);

    Options _options;
    std::vector<std::unique_ptr<Face>> _faces; // index 0 regular, then bold (if any), then fallbacks
    int _regular = -1;
    int _bold = -1;
    std::vector<int> _fallbacks;
    Texture _texture;
    std::unordered_map<CacheKey, Glyph, CacheKeyHash> _cache;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    std::uint32_t _generation = 0;
    bool _grown = false;
};

} // namespace engine
