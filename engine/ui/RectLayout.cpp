/*
 * Solves a rectangle from its parent and anchors, converts between edge offsets and the stored
 * size and position, and computes canvas scales and point hits. The offset setters edit the stored
 * anchors in place; the other functions only return results. SolveRect keeps size and placement
 * apart: the rectangle is relative to its own pivot, and localPosition says where that pivot lies
 * in the parent.
 */
#include "engine/ui/RectLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

RectSolution SolveRect(const Rect& parent, const RectAnchors& a) {
    RectSolution s;
    // With anchors 0 and 1 in a parent 400 wide, sizeDelta -30 gives 370; with equal anchors the
    // span is zero and sizeDelta is the whole size.
    const glm::vec2 size = parent.size * (a.anchorMax - a.anchorMin) + a.sizeDelta;
    s.rect.size = size;
    s.rect.min = -a.pivot * size;
    // The reference point is the pivot's share between the two anchors, so a stretched
    // rectangle with sizeDelta 0 and anchoredPosition 0 fills its span exactly.
    const glm::vec2 anchorAtPivot = a.anchorMin + (a.anchorMax - a.anchorMin) * a.pivot;
    s.anchorReference = parent.min + parent.size * anchorAtPivot;
    s.localPosition = s.anchorReference + a.anchoredPosition;
    return s;
}

glm::vec2 OffsetMin(const RectAnchors& a) { return a.anchoredPosition - a.sizeDelta * a.pivot; }

glm::vec2 OffsetMax(const RectAnchors& a) { return a.anchoredPosition + a.sizeDelta * (glm::vec2(1.0f) - a.pivot); }

void SetOffsetMin(RectAnchors& a, glm::vec2 offsetMin) {
    // Only the bottom-left corner moves. For a delta of 10 at pivot 0.5, the size drops by 10 and
    // the position rises by 5, which leaves OffsetMax unchanged.
    const glm::vec2 delta = offsetMin - OffsetMin(a);
    a.sizeDelta -= delta;
    a.anchoredPosition += delta * (glm::vec2(1.0f) - a.pivot);
}

void SetOffsetMax(RectAnchors& a, glm::vec2 offsetMax) {
    // The mirror case: growing by delta while shifting by its pivot share holds the bottom-left
    // corner still.
    const glm::vec2 delta = offsetMax - OffsetMax(a);
    a.sizeDelta += delta;
    a.anchoredPosition += delta * a.pivot;
}

float MatchWidthOrHeightScale(glm::vec2 screen, glm::vec2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    match = std::clamp(match, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    // Ratios of 2 and 0.5 at match 0.5 have logs 1 and -1, which average to 0 and give scale 1; a
    // plain average would give 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float ExpandScale(glm::vec2 screen, glm::vec2 reference) {
    if (reference.x <= 0 || reference.y <= 0) return 1.0f;
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

float ShrinkScale(glm::vec2 screen, glm::vec2 reference) {
    if (reference.x <= 0 || reference.y <= 0) return 1.0f;
    return std::max(screen.x / reference.x, screen.y / reference.y);
}

bool PointInQuad(glm::vec2 p, const glm::vec2 quad[4]) {
    // Inside a convex polygon when every edge sees the point on the same side.
    bool anyPositive = false;
    bool anyNegative = false;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 a = quad[i];
        const glm::vec2 b = quad[(i + 1) % 4];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // The tolerance lets a point on an edge, whose cross product is near zero, count for
        // neither side.
        if (cross > 1e-6f) anyPositive = true;
        if (cross < -1e-6f) anyNegative = true;
        if (anyPositive && anyNegative) return false;
    }
    // A degenerate quad (zero area) contains nothing.
    const glm::vec2 d1 = quad[2] - quad[0];
    const glm::vec2 d2 = quad[3] - quad[1];
    // The cross product of the diagonals is twice the quad's area. Without this test a collapsed
    // quad would accept points, since its edges give no conflicting signs.
    return std::abs(d1.x * d2.y - d1.y * d2.x) > 1e-9f;
}

} // namespace engine
