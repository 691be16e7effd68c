#pragma once
// Internal to engine/render: parts of the shadow map, in texels, kept to a few rectangles: where
// casters changed since the map was last drawn (where they were and where they are). The shadow
// pass clears and redraws only these: the fences round the court span most of the map, yet cover
// only thin bands of it, and stand still.
#include <cstddef>
#include <vector>

#include <glm/vec4.hpp>

namespace engine::detail {

// x0, y0, x1, y1; the ends exclusive.
using TexelRect = glm::ivec4;

class ShadowRegions {
  public:
    static constexpr std::size_t kMaxRects = 8; // each is one clear call

    void Clear() { _rects.clear(); }
    // Joins the rectangle to one that grows by no more than its area (overlapping parts of a
    // figure); else keeps it apart while there is room (fences meeting at a corner), or joins
    // it to the one it grows least.
    void Add(const TexelRect& rect);
    const std::vector<TexelRect>& Rects() const { return _rects; }

  private:
    std::vector<TexelRect> _rects;
};

} // namespace engine::detail
