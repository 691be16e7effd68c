/*
 * Paints shapes into an RGBA byte buffer by describing each as a signed distance in pixels,
 * negative inside. The shape methods pass such a function and a bounding box to FillSdfIn, which
 * samples it at pixel centres, turns the distance into coverage and hands that to Blend. Blend
 * composites over what is already there, so the order of calls decides what ends up on top.
 * Clearing, erasing and the gradient change the stored bytes directly instead.
 */
#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Area coverage of a pixel from a signed distance (in pixels) at its centre.
float Coverage(float distance) {
    // The edge ramp is one pixel wide: distance -0.5 gives 1, 0 gives 0.5, and 0.5 gives 0.
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

float RoundedRectDistance(glm::vec2 p, glm::vec2 min, glm::vec2 max, float radius) {
    const glm::vec2 centre = (min + max) * 0.5f;
    const glm::vec2 half = (max - min) * 0.5f;
    // Capped at half the shorter side, so an oversized radius yields a pill rather than a broken
    // shape.
    radius = std::min({radius, half.x, half.y});
    // Symmetry folds the point into one corner, measured from that corner's arc centre. For a box
    // 0..10 with radius 2, the point (5,5) gives q = (-3,-3) and a distance of -3 - 2 = -5.
    const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float len2 = glm::dot(ba, ba);
    // A zero-length segment counts as a point, so a line from a point to itself paints a round
    // dot.
    const float h = len2 > 0 ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h);
}

// Needs at least one vertex. Keeps squared distances to the edges and takes a single root at the
// end; the sign comes from the even-odd count.
float PolygonDistance(glm::vec2 p, const std::vector<glm::vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i];
        const glm::vec2 w = p - v[i];
        const float len2 = glm::dot(e, e);
        const glm::vec2 b = w - e * (len2 > 0 ? std::clamp(glm::dot(w, e) / len2, 0.0f, 1.0f) : 0.0f);
        d = std::min(d, glm::dot(b, b));
        // An edge counts when its ends lie on different sides of the point's row. The strict test
        // on both ends counts a shared vertex consistently, and it skips horizontal edges, whose
        // division would be by zero.
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
            inside = !inside;
        }
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

} // namespace

// Sizes below 1 become 1, so the buffer holds at least one pixel.
SpritePainter::SpritePainter(int width, int height)
    : _width(std::max(1, width)), _height(std::max(1, height)),
      _pixels(static_cast<std::size_t>(_width) * _height * 4, 0) {}

glm::vec4 SpritePainter::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return glm::vec4(0.0f);
    const std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void SpritePainter::Clear(glm::vec4 colour) {
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) {
            std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
            for (int c = 0; c < 4; ++c)
                p[c] = static_cast<std::uint8_t>(std::lround(std::clamp(colour[c], 0.f, 1.f) * 255));
        }
}

void SpritePainter::Blend(int x, int y, glm::vec4 colour, float coverage) {
    if (x < 0 || y < 0 || x >= _width || y >= _height || coverage <= 0.0f)
        return;
    std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    const glm::vec4 dst = glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    // Coverage scales the source alpha. White at alpha 0.5 over opaque black gives outA 1 and rgb
    // 0.5, stored as 128.
    const float sa = std::clamp(colour.a * coverage, 0.0f, 1.0f);
    const float outA = sa + dst.a * (1.0f - sa);
    glm::vec3 rgb(0.0f);
    // Colours are stored unmultiplied, hence the division by the resulting alpha; at alpha 0 it is
    // skipped and the colour stays black.
    if (outA > 0.0f)
        rgb = (glm::vec3(colour) * sa + glm::vec3(dst) * dst.a * (1.0f - sa)) / outA;
    const glm::vec4 out(rgb, outA);
    for (int c = 0; c < 4; ++c)
        p[c] = static_cast<std::uint8_t>(std::lround(std::clamp(out[c], 0.0f, 1.0f) * 255.0f));
}

void SpritePainter::FillSdf(const std::function<float(glm::vec2)>& distance, glm::vec4 colour) {
    FillSdfIn({0, 0}, {static_cast<float>(_width), static_cast<float>(_height)}, distance, colour);
}

void SpritePainter::FillSdfIn(glm::vec2 min, glm::vec2 max, const std::function<float(glm::vec2)>& distance,
                              glm::vec4 colour) {
    const int x0 = std::max(0, static_cast<int>(std::floor(min.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(min.y)) - 1);
    // The end is exclusive: max.x 7.2 gives 9, so column 8 is the last visited. Clipping to the
    // picture lets shapes hang over its edges.
    const int x1 = std::min(_width, static_cast<int>(std::ceil(max.x)) + 1);
    const int y1 = std::min(_height, static_cast<int>(std::ceil(max.y)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            Blend(x, y, colour, Coverage(distance({x + 0.5f, y + 0.5f})));
}

void SpritePainter::EraseSdf(const std::function<float(glm::vec2)>& distance) {
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) {
            const float c = Coverage(distance({x + 0.5f, y + 0.5f}));
            if (c <= 0.0f)
                continue;
            std::uint8_t& a = _pixels[(static_cast<std::size_t>(y) * _width + x) * 4 + 3];
            // Only alpha drops; the colour bytes stay as they were.
            a = static_cast<std::uint8_t>(std::lround(a * (1.0f - c)));
        }
}

void SpritePainter::FillCircle(glm::vec2 centre, float radius, glm::vec4 colour) {
    FillSdfIn(
        centre - radius, centre + radius, [=](glm::vec2 p) { return glm::length(p - centre) - radius; },
        colour);
}

void SpritePainter::StrokeCircle(glm::vec2 centre, float radius, float width, glm::vec4 colour) {
    // Half the stroke lies on each side of the radius, so the box must reach the outer rim.
    const float r = radius + width * 0.5f;
    FillSdfIn(
        centre - r, centre + r,
        [=](glm::vec2 p) { return std::abs(glm::length(p - centre) - radius) - width * 0.5f; }, colour);
}

void SpritePainter::FillRoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 colour) {
    FillSdfIn(
        min, max, [=](glm::vec2 p) { return RoundedRectDistance(p, min, max, radius); }, colour);
}

void SpritePainter::StrokeRoundedRect(glm::vec2 min, glm::vec2 max, float radius, float width,
                                      glm::vec4 colour) {
    FillSdfIn(
        min - width, max + width,
        [=](glm::vec2 p) { return std::abs(RoundedRectDistance(p, min, max, radius)) - width * 0.5f; },
        colour);
}

void SpritePainter::FillPolygon(const std::vector<glm::vec2>& points, glm::vec4 colour) {
    // Also guards the reads of the first point below and in PolygonDistance.
    if (points.size() < 3)
        return;
    glm::vec2 lo = points[0], hi = points[0];
    for (const glm::vec2& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    FillSdfIn(
        lo, hi, [&](glm::vec2 p) { return PolygonDistance(p, points); }, colour);
}

void SpritePainter::StrokeLine(glm::vec2 a, glm::vec2 b, float width, glm::vec4 colour) {
    // Growing by the full width leaves room for the caps, which reach half a width past the ends.
    FillSdfIn(
        glm::min(a, b) - width, glm::max(a, b) + width,
        [=](glm::vec2 p) { return SegmentDistance(p, a, b) - width * 0.5f; }, colour);
}

void SpritePainter::StrokeArc(glm::vec2 centre, float radius, float startAngle, float endAngle, float width,
                              glm::vec4 colour) {
    // Screen angles: y points down in the picture, so counter-clockwise on screen is -y.
    const glm::vec2 a = centre + radius * glm::vec2(std::cos(startAngle), -std::sin(startAngle));
    const glm::vec2 b = centre + radius * glm::vec2(std::cos(endAngle), -std::sin(endAngle));
    float span = endAngle - startAngle;
    // An end angle before the start wraps round: from 1.5 pi to 0 the span becomes 0.5 pi. A span
    // of a full turn or more paints the whole ring.
    while (span < 0)
        span += 2 * kPi;
    const float reach = radius + width;
    FillSdfIn(
        centre - reach, centre + reach,
        [=](glm::vec2 p) {
            const glm::vec2 d = p - centre;
            // Measured from the arc's start, then brought into one turn from 0, so a single
            // comparison with span tells whether the point lies within the arc.
            float angle = std::atan2(-d.y, d.x) - startAngle;
            while (angle < 0)
                angle += 2 * kPi;
            while (angle >= 2 * kPi)
                angle -= 2 * kPi;
            const float ring = std::abs(glm::length(d) - radius);
            // Beyond the arc, the distance to the nearer end point takes over, which rounds the
            // caps.
            const float dist = angle <= span ? ring : std::min(glm::length(p - a), glm::length(p - b));
            return dist - width * 0.5f;
        },
        colour);
}

void SpritePainter::MultiplyVerticalGradient(glm::vec4 top, glm::vec4 bottom) {
    for (int y = 0; y < _height; ++y) {
        // Reaches 1 exactly on the last row; a one-row picture takes the top colour instead of
        // dividing by zero.
        const float t = _height > 1 ? static_cast<float>(y) / (_height - 1) : 0.0f;
        const glm::vec4 m = top + (bottom - top) * t;
        for (int x = 0; x < _width; ++x) {
            std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
            // Factors are clamped to 0..1, so this can darken or fade pixels, alpha included, but
            // not brighten them.
            for (int c = 0; c < 4; ++c)
                p[c] = static_cast<std::uint8_t>(std::lround(p[c] * std::clamp(m[c], 0.0f, 1.0f)));
        }
    }
}

} // namespace engine
