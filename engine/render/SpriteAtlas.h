#pragma once
// Procedural sprites packed into one texture at start-up and found by name.
//
// The game ships no art files: every icon, button face and effect sprite is painted on the
// CPU by a small anti-aliased painter (SpritePainter below) and packed into one RGBA atlas.
// Building needs no GL context; the texture uploads the first time it is bound.
// Most sprites are white or light grey so that an image's colour tints them; the named
// button faces ("btn_med_green_30px", ...) carry their own colours.
//
// Built-in names (SpriteAtlas::BuiltInNames() lists them all):
//   white, circle, circle_outline, rounded_{8,16,30}px (white 9-slice), panel, panel_outline,
//   btn_med_{green,gray,blue,orange,red,yellow,white}_30px (9-slice button faces),
//   bar_bg, bar_fill (9-slice pills), coin, cash, ball, ball_fail, settings, close, check, lock,
//   play, pause, arrow_left, arrow_right, arrow_up, ad_video, trophy, flame, heart, star,
//   star_outline, shine, glow, gradient_v, gradient_h, confetti,
//   ic_sound_on, ic_sound_off, ic_music_on, ic_music_off, ic_vibro_on, ic_vibro_off,
//   hand, jersey, shield, card_{rookie,regular,pro,legend}, cell_{red,orange,yellow,green,blue,
//   purple}, dot
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    std::string name;
    glm::ivec2 pixelSize{0};     // size of the picture in the atlas, pixels
    glm::ivec2 atlasPosition{0}; // top-left pixel in the atlas (y down)
    glm::vec4 border{0.0f};      // 9-slice insets in pixels: left, bottom, right, top (0: plain)
    glm::vec2 uvTopLeft{0.0f};   // texture coordinates of the picture's corners
    glm::vec2 uvBottomRight{0.0f};
    const Texture* texture = nullptr; // the atlas texture

    bool Sliced() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
    // Texture coordinate at t in 0..1 across the picture, t measured from the BOTTOM-LEFT.
    glm::vec2 UvAt(glm::vec2 t) const {
        return {uvTopLeft.x + (uvBottomRight.x - uvTopLeft.x) * t.x,
                uvBottomRight.y + (uvTopLeft.y - uvBottomRight.y) * t.y};
    }
    // The four corner uvs in UiBatch::AddQuad order: bottom-left, bottom-right, top-right, top-left.
    void Corners(glm::vec2 out[4]) const {
        out[0] = UvAt({0, 0});
        out[1] = UvAt({1, 0});
        out[2] = UvAt({1, 1});
        out[3] = UvAt({0, 1});
    }
};

// Anti-aliased shape painting into an RGBA picture (straight alpha, "over" compositing).
// Coordinates are pixels with y DOWN from the picture's top-left, matching Texture rows.
class SpritePainter {
  public:
    SpritePainter(int width, int height); // starts fully transparent
    int Width() const { return _width; }
    int Height() const { return _height; }
    std::vector<std::uint8_t>& Pixels() { return _pixels; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    glm::vec4 At(int x, int y) const; // 0..1 RGBA

    void Clear(glm::vec4 colour);
    void FillCircle(glm::vec2 centre, float radius, glm::vec4 colour);
    void StrokeCircle(glm::vec2 centre, float radius, float width, glm::vec4 colour);
    void FillRoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 colour);
    void StrokeRoundedRect(glm::vec2 min, glm::vec2 max, float radius, float width, glm::vec4 colour);
    // Any simple polygon (even-odd), e.g. stars, arrows, speaker cones.
    void FillPolygon(const std::vector<glm::vec2>& points, glm::vec4 colour);
    void StrokeLine(glm::vec2 a, glm::vec2 b, float width, glm::vec4 colour); // round caps
    // Arc of a ring between two angles in radians (0 = +x, counter-clockwise on screen).
    void StrokeArc(glm::vec2 centre, float radius, float startAngle, float endAngle, float width,
                   glm::vec4 colour);
    // A general shape from a signed distance function (negative inside), pixel-accurate AA.
    void FillSdf(const std::function<float(glm::vec2)>& distance, glm::vec4 colour);
    // Removes coverage (for cut-outs such as the gear's hole): alpha *= 1 - coverage.
    void EraseSdf(const std::function<float(glm::vec2)>& distance);
    // Vertical gradient from top colour to bottom colour, multiplied into existing pixels.
    void MultiplyVerticalGradient(glm::vec4 top, glm::vec4 bottom);

  private:
    void Blend(int x, int y, glm::vec4 colour, float coverage);
    // Only pixels inside [min, max] (grown by one pixel for the anti-aliased rim) are visited.
    void FillSdfIn(glm::vec2 min, glm::vec2 max, const std::function<float(glm::vec2)>& distance,
                   glm::vec4 colour);
    int _width, _height;
    std::vector<std::uint8_t> _pixels;
};

struct SpriteDef {
    std::string name;
    glm::ivec2 size{0};     // pixels
    glm::vec4 border{0.0f}; // 9-slice insets: left, bottom, right, top
    // Runs on one of the atlas's painting threads: it may draw into its painter and read
    // what it captured, nothing shared that changes.
    std::function<void(SpritePainter&)> paint;
};

class SpriteAtlas {
  public:
    // Paints and packs every built-in sprite (CPU only, a few milliseconds).
    static std::unique_ptr<SpriteAtlas> BuildDefault();
    static const std::vector<std::string>& BuiltInNames();

    // Packs the given sprites (plus the built-ins when includeBuiltIns) into one atlas.
    // A duplicate name keeps the first definition and logs one warning.
    explicit SpriteAtlas(std::vector<SpriteDef> extra = {}, bool includeBuiltIns = true);
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // nullptr when there is no sprite of that name.
    const Sprite* Find(std::string_view name) const;
    // Never null: a missing name logs one warning (once per name) and returns "white".
    const Sprite& Get(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    std::vector<std::string> Names() const;
    const std::vector<Sprite>& Sprites() const { return _sprites; }

    Texture& GetTexture() { return _texture; }
    const Texture& GetTexture() const { return _texture; }

  private:
    // Paints each definition into the texture at its position (top-left of the sprite).
    void PaintAll(const std::vector<SpriteDef>& defs, const std::vector<glm::ivec2>& positions);

    std::vector<Sprite> _sprites;
    std::unordered_map<std::string, std::size_t> _byName;
    Texture _texture;
    mutable std::vector<std::string> _warned;
};

} // namespace engine
