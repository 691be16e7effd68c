/*
 * Describes a set of interface sprites as code: a SpriteDef holds a name, a pixel size, 9-slice
 * borders and a function that paints it on a SpritePainter. BuiltInSpriteDefs collects the list;
 * the painters are stored there, not run. The helpers before it either build families of similar
 * defs, such as button faces and cards, or paint parts that several sprites share. Coordinates are
 * pixels with y pointing down, and the distance functions given to FillSdf and EraseSdf are
 * negative inside a shape. Paint calls layer in order, so swapping them changes the picture.
 */
#include "engine/render/BuiltInSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>

namespace engine::detail {
namespace {

constexpr float kPi = 3.14159265358979f;
const glm::vec4 kWhite{1, 1, 1, 1};

glm::vec4 Rgb(int r, int g, int b, float a = 1.0f) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

// Leaves alpha alone, so a darkened lip stays as opaque as its face.
glm::vec4 Shade(glm::vec4 c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// Alternates the outer and inner radius over 2 * points vertices, starting at -90 degrees, which
// is straight up with y down. Five points give ten vertices 36 degrees apart; Star({64, 64}, 30,
// 13) starts at (64, 34).
std::vector<glm::vec2> Star(glm::vec2 c, float outer, float inner, int points = 5) {
    std::vector<glm::vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float r = (i % 2 == 0) ? outer : inner;
        const float a = -kPi / 2 + i * kPi / points;
        v.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return v;
}

// A 9-slice rounded face with a darker lip at the bottom, the look of a pressable button.
SpriteDef ButtonFace(const std::string& name, glm::vec4 colour) {
    // The darker face fills all 96 px and the lighter one stops at 90, leaving a 6 px lip. The
    // borders exceed the corner radius of 30, so stretching leaves the corners alone. The colour
    // is captured by value because the painter outlives this call.
    return {name, {96, 96}, {34, 38, 34, 34}, [colour](SpritePainter& p) {
                p.FillRoundedRect({0, 0}, {96, 96}, 30, Shade(colour, 0.72f));
                p.FillRoundedRect({0, 0}, {96, 90}, 30, colour);
                p.FillRoundedRect({6, 6}, {90, 44}, 22, glm::vec4(1, 1, 1, 0.18f)); // top sheen
            }};
}

SpriteDef Rounded(const std::string& name, int radius) {
    // The border is one pixel more than the radius, and 2 px are left in the middle to stretch.
    // Radius 8 gives a 20 px sprite with borders of 9.
    const int size = radius * 2 + 4;
    const float border = static_cast<float>(radius + 1);
    return {name, {size, size}, {border, border, border, border}, [radius, size](SpritePainter& p) {
                p.FillRoundedRect({0, 0}, {float(size), float(size)}, float(radius), kWhite);
            }};
}

SpriteDef Card(const std::string& name, glm::vec4 top, glm::vec4 bottom) {
    return {name, {128, 128}, {40, 40, 40, 40}, [top, bottom](SpritePainter& p) {
                // White times the gradient is the gradient itself, cut to the rounded shape. The
                // outline comes afterwards so that it is not tinted; inset 5 with radius 23 keeps
                // its corners concentric with the outer radius of 28.
                p.FillRoundedRect({0, 0}, {128, 128}, 28, kWhite);
                p.MultiplyVerticalGradient(top, bottom);
                p.StrokeRoundedRect({5, 5}, {123, 123}, 23, 4, glm::vec4(1, 1, 1, 0.55f));
            }};
}

SpriteDef Cell(const std::string& name, glm::vec4 colour) {
    return {name, {64, 64}, {20, 20, 20, 20}, [colour](SpritePainter& p) {
                p.FillRoundedRect({0, 0}, {64, 64}, 16, Shade(colour, 0.8f));
                p.FillRoundedRect({0, 0}, {64, 60}, 16, colour);
            }};
}

void Speaker(SpritePainter& p) {
    p.FillRoundedRect({18, 48}, {44, 80}, 4, kWhite);
    p.FillPolygon({{36, 50}, {70, 22}, {70, 106}, {36, 78}}, kWhite);
}

void Note(SpritePainter& p) {
    // The min joins two note heads into one shape. Dividing by the half-axes 15 and 11 turns an
    // ellipse into a unit circle; multiplying by 11 brings the distance back to roughly pixels.
    p.FillSdf(
        [](glm::vec2 q) {
            auto ellipse = [](glm::vec2 q, glm::vec2 c) {
                glm::vec2 d = (q - c) / glm::vec2(15, 11);
                return (glm::length(d) - 1.0f) * 11.0f;
            };
            return std::min(ellipse(q, {38, 96}), ellipse(q, {88, 86}));
        },
        kWhite);
    p.FillRoundedRect({47, 26}, {55, 96}, 2, kWhite);
    p.FillRoundedRect({97, 16}, {105, 86}, 2, kWhite);
    p.FillPolygon({{47, 26}, {105, 14}, {105, 32}, {47, 44}}, kWhite);
}

void Phone(SpritePainter& p) {
    p.StrokeRoundedRect({42, 18}, {86, 110}, 9, 8, kWhite);
    p.FillRoundedRect({58, 94}, {70, 100}, 3, kWhite);
}

void Slash(SpritePainter& p) {
    // Knock the icon out along the slash first so the stroke reads on any background.
    p.EraseSdf([](glm::vec2 q) {
        glm::vec2 a{20, 20}, b{108, 108};
        glm::vec2 pa = q - a, ba = b - a;
        // h tells how far along the segment the nearest point lies, clamped to its ends, so the
        // erased area is a capsule of radius 12 around the line.
        float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
        return glm::length(pa - ba * h) - 12.0f;
    });
    p.StrokeLine({20, 20}, {108, 108}, 9, kWhite);
}

void Ball(SpritePainter& p, glm::vec4 colour, glm::vec4 seam) {
    const glm::vec2 c{64, 64};
    p.FillCircle(c, 60, colour);
    // The highlight reaches about 51 px from the ball's centre (21 + 30), inside the radius of 60,
    // so it does not spill over the edge.
    p.FillSdf([c](glm::vec2 q) { return glm::length(q - c - glm::vec2(-14, -16)) - 30; },
              glm::vec4(1, 1, 1, 0.12f)); // soft highlight
    p.StrokeLine({64, 6}, {64, 122}, 4, seam);
    p.StrokeLine({6, 64}, {122, 64}, 4, seam);
    // The side seams belong to circles centred outside the ball. The left one, centred at x -6,
    // bulges to x 52, and its ends at 0.9 rad lie about 57 px from the ball's centre, just short
    // of the rim. The right one mirrors it about x 64.
    p.StrokeArc({-6, 64}, 58, -0.9f, 0.9f, 4, seam);
    p.StrokeArc({134, 64}, 58, kPi - 0.9f, kPi + 0.9f, 4, seam);
    p.StrokeCircle(c, 59, 3, Shade(seam, 1.0f));
}

} // namespace

std::vector<SpriteDef> BuiltInSpriteDefs() {
    std::vector<SpriteDef> defs;
    // Glyphs leave the border at zero; stretchable shapes such as panel pass one.
    auto add = [&](std::string name, glm::ivec2 size, std::function<void(SpritePainter&)> paint,
                   glm::vec4 border = glm::vec4(0.0f)) {
        defs.push_back({std::move(name), size, border, std::move(paint)});
    };

    // Plain shapes, white so that an image colour tints them.
    add("white", {4, 4}, [](SpritePainter& p) { p.Clear(kWhite); }, {1, 1, 1, 1});
    add("circle", {128, 128}, [](SpritePainter& p) { p.FillCircle({64, 64}, 63, kWhite); });
    add("circle_outline", {128, 128}, [](SpritePainter& p) { p.StrokeCircle({64, 64}, 58, 10, kWhite); });
    add("dot", {16, 16}, [](SpritePainter& p) { p.FillCircle({8, 8}, 7.5f, kWhite); });
    defs.push_back(Rounded("rounded_8px", 8));
    defs.push_back(Rounded("rounded_16px", 16));
    defs.push_back(Rounded("rounded_30px", 30));
    add("panel", {80, 80},
        [](SpritePainter& p) {
            p.FillRoundedRect({0, 0}, {80, 80}, 24, kWhite);
        },
        {26, 26, 26, 26});
    // Inset 3 and radius 21 put the corner centres at 24, the same as in panel, so the two line up
    // when laid over each other.
    add("panel_outline", {80, 80},
        [](SpritePainter& p) {
            p.StrokeRoundedRect({3, 3}, {77, 77}, 21, 6, kWhite);
        },
        {26, 26, 26, 26});
    // Radius 16 is half the height, so the ends are half circles. Borders of 17 and 15 leave a
    // middle of 30 x 2 px to stretch.
    add("bar_bg", {64, 32},
        [](SpritePainter& p) {
            p.FillRoundedRect({0, 0}, {64, 32}, 16, glm::vec4(0, 0, 0, 0.45f));
        },
        {17, 15, 17, 15});
    add("bar_fill", {64, 32},
        [](SpritePainter& p) {
            p.FillRoundedRect({0, 0}, {64, 32}, 16, kWhite);
        },
        {17, 15, 17, 15});
    add("gradient_v", {8, 64}, [](SpritePainter& p) {
        p.Clear(kWhite);
        p.MultiplyVerticalGradient({1, 1, 1, 1}, {1, 1, 1, 0});
    });
    add("gradient_h", {64, 8}, [](SpritePainter& p) {
        p.Clear(kWhite);
        // Writes the alpha byte of each RGBA pixel directly. Dividing by 63 rather than 64 lets
        // the last column reach 0: x 0 gives 255, x 21 gives 170, x 63 gives 0.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 64; ++x)
                p.Pixels()[(static_cast<std::size_t>(y) * 64 + x) * 4 + 3] =
                    static_cast<std::uint8_t>(std::lround(255.0f * (1.0f - x / 63.0f)));
    });
    add("glow", {128, 128}, [](SpritePainter& p) {
        // Stacks 31 discs from radius 62 down to 2. Their alpha rises from 0.01 to about 0.054,
        // and the centre lies under all of them, so the light gathers there.
        for (int r = 62; r > 0; r -= 2) {
            const float t = 1.0f - r / 62.0f;
            p.FillCircle({64, 64}, float(r), glm::vec4(1, 1, 1, 0.045f * t + 0.01f));
        }
    });
    add("shine", {256, 256}, [](SpritePainter& p) {
        const glm::vec2 c{128, 128};
        p.FillSdf(
            [c](glm::vec2 q) {
                const glm::vec2 d = q - c;
                const float r = glm::length(d);
                const float a = std::atan2(d.y, d.x);
                // 12 rays: distance to the nearest ray's centre line, widening outwards.
                const float sector = 2 * kPi / 12;
                // Adding 2 pi makes the angle positive for fmod, which folds it into one 30 degree
                // sector; taking off half a sector puts the ray in its middle. local * r is the
                // arc length from the centre line: at r 100 the ray takes 10 px of the 26 px on
                // either side.
                float local = std::fmod(a + 2 * kPi, sector) - sector / 2;
                const float halfWidth = 0.09f * r + 1.0f;
                return std::max(std::abs(local) * r - halfWidth, r - 126.0f);
            },
            glm::vec4(1, 1, 1, 0.8f));
        // Fade towards the rim.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                // With r as a fraction of 128, alpha is kept in full up to 0.2, about 26 px, and
                // drops to about a fifth at the rim. The centre disc is painted after this loop,
                // so the fade does not touch it.
                const float r = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - c) / 128.0f;
                auto& a = p.Pixels()[(static_cast<std::size_t>(y) * 256 + x) * 4 + 3];
                a = static_cast<std::uint8_t>(a * std::clamp(1.2f - r, 0.0f, 1.0f));
            }
        p.FillCircle(c, 40, glm::vec4(1, 1, 1, 0.35f));
    });
    add("confetti", {16, 24}, [](SpritePainter& p) { p.FillRoundedRect({1, 1}, {15, 23}, 2, kWhite); });

    // Button faces by colour (the settings toggles use green and gray).
    defs.push_back(ButtonFace("btn_med_green_30px", Rgb(46, 196, 106)));
    defs.push_back(ButtonFace("btn_med_gray_30px", Rgb(150, 150, 156)));
    defs.push_back(ButtonFace("btn_med_blue_30px", Rgb(52, 136, 230)));
    defs.push_back(ButtonFace("btn_med_orange_30px", Rgb(250, 146, 40)));
    defs.push_back(ButtonFace("btn_med_red_30px", Rgb(230, 64, 60)));
    defs.push_back(ButtonFace("btn_med_yellow_30px", Rgb(252, 204, 40)));
    defs.push_back(ButtonFace("btn_med_white_30px", Rgb(250, 250, 250)));

    // Money.
    add("coin", {128, 128}, [](SpritePainter& p) {
        const glm::vec2 c{64, 64};
        p.FillCircle(c, 62, Rgb(214, 140, 18));
        p.FillCircle(c, 56, Rgb(255, 200, 40));
        p.StrokeCircle(c, 44, 5, Rgb(226, 156, 20));
        p.FillPolygon(Star(c, 30, 13), Rgb(255, 236, 140));
    });
    add("cash", {128, 128}, [](SpritePainter& p) {
        p.FillRoundedRect({4, 26}, {124, 102}, 10, Rgb(40, 150, 70));
        // The same shape 4 px higher leaves a dark lower edge showing. The circles sit at y 60
        // because that is the middle of this face, 22 to 98.
        p.FillRoundedRect({4, 22}, {124, 98}, 10, Rgb(76, 200, 100));
        p.StrokeRoundedRect({14, 32}, {114, 88}, 6, 4, Rgb(40, 150, 70));
        p.FillCircle({64, 60}, 17, Rgb(40, 150, 70));
        p.FillCircle({64, 60}, 10, Rgb(120, 225, 140));
    });

    // Balls: the normal one and the miss mark of the challenge.
    add("ball", {128, 128}, [](SpritePainter& p) { Ball(p, Rgb(238, 116, 30), Rgb(60, 30, 16)); });
    add("ball_fail", {128, 128}, [](SpritePainter& p) {
        Ball(p, Rgb(120, 120, 126), Rgb(50, 50, 54));
        p.StrokeLine({30, 30}, {98, 98}, 16, Rgb(230, 50, 50));
        p.StrokeLine({98, 30}, {30, 98}, 16, Rgb(230, 50, 50));
    });

    // Interface glyphs (white).
    add("settings", {128, 128}, [](SpritePainter& p) {
        const glm::vec2 c{64, 64};
        p.FillSdf(
            [c](glm::vec2 q) {
                const glm::vec2 d = q - c;
                const float r = glm::length(d);
                const float a = std::atan2(d.y, d.x);
                const float sector = 2 * kPi / 8;
                // Half a sector is added before fmod and taken off after it, so local runs from
                // -22.5 to 22.5 degrees and the teeth are centred on 0, 45, 90 degrees and so on.
                const float local = std::fmod(a + 2 * kPi + sector / 2, sector) - sector / 2;
                // A tooth: a box along the ray, 22 px wide, out to radius 60.
                const glm::vec2 t{r * std::cos(local), r * std::sin(local)};
                // A box distance: the length term serves points outside, the min term points
                // inside. Subtracting 2 rounds the corners and grows the box by as much.
                const glm::vec2 e = glm::abs(t - glm::vec2(48, 0)) - glm::vec2(12, 11);
                const float tooth =
                    glm::length(glm::max(e, glm::vec2(0))) + std::min(std::max(e.x, e.y), 0.0f) - 2;
                return std::min(r - 44.0f, tooth);
            },
            kWhite);
        p.EraseSdf([c](glm::vec2 q) { return glm::length(q - c) - 18.0f; });
    });
    add("close", {128, 128}, [](SpritePainter& p) {
        p.StrokeLine({30, 30}, {98, 98}, 16, kWhite);
        p.StrokeLine({98, 30}, {30, 98}, 16, kWhite);
    });
    add("check", {128, 128}, [](SpritePainter& p) {
        p.StrokeLine({22, 66}, {52, 96}, 16, kWhite);
        p.StrokeLine({52, 96}, {108, 34}, 16, kWhite);
    });
    add("lock", {128, 128}, [](SpritePainter& p) {
        p.StrokeArc({64, 54}, 26, 0, kPi, 12, kWhite);
        p.StrokeLine({38, 54}, {38, 64}, 12, kWhite);
        p.StrokeLine({90, 54}, {90, 64}, 12, kWhite);
        p.FillRoundedRect({22, 60}, {106, 118}, 12, kWhite);
        // The keyhole has to follow the body, which would otherwise cover it.
        p.EraseSdf([](glm::vec2 q) { return glm::length(q - glm::vec2(64, 84)) - 8.0f; });
    });
    add("play", {128, 128}, [](SpritePainter& p) {
        p.FillPolygon({{36, 20}, {108, 64}, {36, 108}}, kWhite);
    });
    add("pause", {128, 128}, [](SpritePainter& p) {
        p.FillRoundedRect({30, 22}, {54, 106}, 6, kWhite);
        p.FillRoundedRect({74, 22}, {98, 106}, 6, kWhite);
    });
    add("arrow_right", {128, 128}, [](SpritePainter& p) {
        p.FillPolygon({{18, 50}, {70, 50}, {70, 22}, {112, 64}, {70, 106}, {70, 78}, {18, 78}}, kWhite);
    });
    add("arrow_left", {128, 128}, [](SpritePainter& p) {
        p.FillPolygon({{110, 50}, {58, 50}, {58, 22}, {16, 64}, {58, 106}, {58, 78}, {110, 78}}, kWhite);
    });
    // The right arrow turned: its (x, y) becomes (y, 128 - x), so the tip (112, 64) lands at (64,
    // 16).
    add("arrow_up", {128, 128}, [](SpritePainter& p) {
        p.FillPolygon({{50, 110}, {50, 58}, {22, 58}, {64, 16}, {106, 58}, {78, 58}, {78, 110}}, kWhite);
    });
    add("ad_video", {128, 128}, [](SpritePainter& p) {
        p.FillRoundedRect({8, 28}, {120, 100}, 16, kWhite);
        p.EraseSdf([](glm::vec2 q) {
            std::vector<glm::vec2> tri{{52, 44}, {84, 64}, {52, 84}};
            // Inside test via cross products; rough distance is enough for a cut-out.
            auto edge = [&](glm::vec2 a, glm::vec2 b) {
                // With this vertex order the normal points out of the triangle, so a point inside
                // is negative for all three edges and so is their max. At (60, 64) the left edge
                // gives -8. Swapping two corners would flip the signs.
                glm::vec2 n = glm::normalize(glm::vec2(b.y - a.y, a.x - b.x));
                return glm::dot(q - a, n);
            };
            return std::max({edge(tri[0], tri[1]), edge(tri[1], tri[2]), edge(tri[2], tri[0])});
        });
    });
    add("trophy", {128, 128}, [](SpritePainter& p) {
        p.FillPolygon({{28, 14}, {100, 14}, {94, 58}, {78, 74}, {50, 74}, {34, 58}}, kWhite);
        p.StrokeArc({28, 36}, 16, kPi / 2, 3 * kPi / 2, 8, kWhite);
        p.StrokeArc({100, 36}, 16, -kPi / 2, kPi / 2, 8, kWhite);
        p.FillRoundedRect({56, 72}, {72, 96}, 2, kWhite);
        p.FillRoundedRect({34, 96}, {94, 114}, 4, kWhite);
    });
    add("flame", {128, 128}, [](SpritePainter& p) {
        p.FillSdf(
            [](glm::vec2 q) {
                // A drop: a circle at the bottom blended into a point at the top.
                const glm::vec2 c{64, 82};
                const float circle = glm::length(q - c) - 36.0f;
                const float t = std::clamp((c.y - q.y) / 70.0f, 0.0f, 1.0f);
                // t is 0 at the circle's centre height and 1 at y 12. The half-width shrinks from
                // 36, the circle's radius, to 0, so both parts meet without a step at y 82; the
                // sine is zero there and bends the flame sideways higher up.
                const float cone = std::abs(q.x - 64.0f + 10.0f * std::sin(t * 3.0f)) - 36.0f * (1.0f - t);
                return q.y < c.y ? std::max(cone, 12.0f - q.y) : circle;
            },
            Rgb(255, 140, 30));
        p.FillCircle({64, 92}, 18, Rgb(255, 220, 90));
    });
    add("heart", {128, 128}, [](SpritePainter& p) {
        p.FillCircle({44, 50}, 28, kWhite);
        p.FillCircle({84, 50}, 28, kWhite);
        // At y 60 the circles reach x 18 and 110, the triangle's upper corners, so the outline
        // runs on without a step.
        p.FillPolygon({{18, 60}, {110, 60}, {64, 112}}, kWhite);
    });
    // Centred at y 68 because a five-pointed star reaches further up than down: 62 px against
    // about 50, which gives a range from 6 to 118.
    add("star", {128, 128}, [](SpritePainter& p) { p.FillPolygon(Star({64, 68}, 62, 26), kWhite); });
    add("star_outline", {128, 128}, [](SpritePainter& p) {
        const auto pts = Star({64, 68}, 56, 24);
        // The modulo joins the last point to the first and closes the outline.
        for (std::size_t i = 0; i < pts.size(); ++i)
            p.StrokeLine(pts[i], pts[(i + 1) % pts.size()], 8, kWhite);
    });

    // Settings toggles.
    add("ic_sound_on", {128, 128}, [](SpritePainter& p) {
        Speaker(p);
        p.StrokeArc({70, 64}, 20, -0.8f, 0.8f, 8, kWhite);
        p.StrokeArc({70, 64}, 38, -0.8f, 0.8f, 8, kWhite);
    });
    add("ic_sound_off", {128, 128}, [](SpritePainter& p) {
        Speaker(p);
        p.StrokeLine({84, 48}, {114, 80}, 8, kWhite);
        p.StrokeLine({114, 48}, {84, 80}, 8, kWhite);
    });
    add("ic_music_on", {128, 128}, [](SpritePainter& p) { Note(p); });
    add("ic_music_off", {128, 128}, [](SpritePainter& p) {
        Note(p);
        Slash(p);
    });
    add("ic_vibro_on", {128, 128}, [](SpritePainter& p) {
        Phone(p);
        // side mirrors the zigzag: x 30 to 14 on the left and 98 to 114 on the right, clear of the
        // phone between them.
        for (float side : {-1.0f, 1.0f}) {
            const float x0 = 64 + side * 34;
            const float x1 = 64 + side * 50;
            p.StrokeLine({x0, 36}, {x1, 48}, 6, kWhite);
            p.StrokeLine({x1, 48}, {x0, 60}, 6, kWhite);
            p.StrokeLine({x0, 60}, {x1, 72}, 6, kWhite);
            p.StrokeLine({x1, 72}, {x0, 84}, 6, kWhite);
        }
    });
    add("ic_vibro_off", {128, 128}, [](SpritePainter& p) {
        Phone(p);
        Slash(p);
    });

    // Team and player art: a hand for the tutorial, a jersey, a shield for logos.
    add("hand", {128, 128}, [](SpritePainter& p) {
        p.FillRoundedRect({50, 8}, {72, 70}, 11, kWhite);    // index finger
        p.FillRoundedRect({36, 54}, {104, 120}, 20, kWhite); // palm and folded fingers
        p.FillRoundedRect({22, 66}, {46, 100}, 11, kWhite);  // thumb
    });
    add("jersey", {128, 128}, [](SpritePainter& p) {
        p.FillPolygon({{30, 8},
                       {48, 8},
                       {56, 26},
                       {72, 26},
                       {80, 8},
                       {98, 8},
                       {100, 40},
                       {112, 52},
                       {110, 122},
                       {18, 122},
                       {16, 52},
                       {28, 40}},
                      kWhite);
        // Erases y 102 to 106 at any x; outside the shirt there is nothing to remove, so a 4 px
        // stripe opens across it.
        p.EraseSdf([](glm::vec2 q) { return std::abs(q.y - 104.0f) - 2.0f; });
    });
    add("shield", {128, 128}, [](SpritePainter& p) {
        p.FillPolygon({{14, 12}, {114, 12}, {114, 60}, {64, 120}, {14, 60}}, kWhite);
        p.StrokeLine({24, 22}, {104, 22}, 4, glm::vec4(0, 0, 0, 0.25f));
    });

    // League cards and leaderboard rows.
    defs.push_back(Card("card_rookie", Rgb(214, 150, 100), Rgb(150, 90, 50)));
    defs.push_back(Card("card_regular", Rgb(220, 226, 232), Rgb(140, 150, 162)));
    defs.push_back(Card("card_pro", Rgb(255, 216, 90), Rgb(214, 150, 20)));
    defs.push_back(Card("card_legend", Rgb(186, 120, 255), Rgb(100, 40, 190)));
    defs.push_back(Cell("cell_red", Rgb(232, 76, 70)));
    defs.push_back(Cell("cell_orange", Rgb(250, 150, 50)));
    defs.push_back(Cell("cell_yellow", Rgb(250, 206, 60)));
    defs.push_back(Cell("cell_green", Rgb(70, 196, 110)));
    defs.push_back(Cell("cell_blue", Rgb(60, 140, 230)));
    defs.push_back(Cell("cell_purple", Rgb(150, 90, 220)));
    return defs;
}

} // namespace engine::detail
