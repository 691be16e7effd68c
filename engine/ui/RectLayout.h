#pragma once
// The arithmetic of rectangles: anchors and pivot against a parent rectangle, the canvas
// scale factor, and point-in-quad tests for raycasts. Pure functions, no scene objects.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

// An axis-aligned rectangle; for a RectTransform it is in the object's own space, so its
// origin is the pivot (a centred pivot gives min = -size / 2).
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + size * 0.5f; }
    float Width() const { return size.x; }
    float Height() const { return size.y; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
    // Point at normalised position t (0,0 bottom-left, 1,1 top-right).
    glm::vec2 PointAt(glm::vec2 t) const { return min + size * t; }
    bool operator==(const Rect&) const = default;
};

// What a RectTransform stores; every field in the parent's units.
struct RectAnchors {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f}; // size beyond the anchors' span
    glm::vec2 anchoredPosition{0.0f}; // pivot relative to the anchors' reference point
};

struct RectSolution {
    Rect rect;                // in the child's own space (origin at its pivot)
    glm::vec2 anchorReference{0.0f}; // where anchoredPosition 0 puts the pivot, parent space
    glm::vec2 localPosition{0.0f};   // the pivot in the parent's space
};

// parent is the parent's rect in the parent's own space (origin at the parent's pivot).
RectSolution SolveRect(const Rect& parent, const RectAnchors& anchors);

// Edge offsets: offsetMin = bottom-left corner relative to anchorMin's point, offsetMax =
// top-right corner relative to anchorMax's point (so a top inset of 30 is offsetMax.y = -30).
glm::vec2 OffsetMin(const RectAnchors& a);
glm::vec2 OffsetMax(const RectAnchors& a);
void SetOffsetMin(RectAnchors& a, glm::vec2 offsetMin);
void SetOffsetMax(RectAnchors& a, glm::vec2 offsetMax);

// Canvas scale for a reference resolution: interpolates width and height ratios in log
// space, match 0 = width only, 1 = height only (what a portrait phone game wants).
float MatchWidthOrHeightScale(glm::vec2 screen, glm::vec2 reference, float match);
// Smallest/largest scale that keeps the whole reference area visible / covers the screen.
float ExpandScale(glm::vec2 screen, glm::vec2 reference);
float ShrinkScale(glm::vec2 screen, glm::vec2 reference);

// Convex quad given counter-clockwise or clockwise; the edges count as inside.
bool PointInQuad(glm::vec2 p, const glm::vec2 quad[4]);

} // namespace engine
