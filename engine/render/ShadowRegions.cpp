/*
 * Folds each added rectangle into a short list capped at kMaxRects, trading extra cleared texels
 * for fewer clears.
 */
#include "engine/render/ShadowRegions.h"

#include <glm/common.hpp>

namespace engine::detail {
namespace {

TexelRect Union(const TexelRect& a, const TexelRect& b) {
    return {glm::min(a.x, b.x), glm::min(a.y, b.y), glm::max(a.z, b.z), glm::max(a.w, b.w)};
}

long long RectArea(const TexelRect& r) {
    return static_cast<long long>(glm::max(0, r.z - r.x)) * glm::max(0, r.w - r.y);
}

} // namespace

void ShadowRegions::Add(const TexelRect& rect) {
    if (rect.x >= rect.z || rect.y >= rect.w)
        return;
    std::size_t best = _rects.size();
    long long bestGrowth = 0;
    for (std::size_t i = 0; i < _rects.size(); ++i) {
        // Texels the join would add: (0,0,10,10) with (5,0,15,10) unites to 150, so growth is 50,
        // under the newcomer's 100, and they join.
        const long long growth = RectArea(Union(_rects[i], rect)) - RectArea(_rects[i]);
        if (growth <= RectArea(rect)) { // joining clears no more than keeping it apart
            best = i;
            break;
        }
        // Only a full list tracks the least growth; otherwise best stays at the end and the
        // rectangle is appended.
        if (_rects.size() == kMaxRects && (best == _rects.size() || growth < bestGrowth)) {
            best = i;
            bestGrowth = growth;
        }
    }
    if (best == _rects.size())
        _rects.push_back(rect);
    else
        _rects[best] = Union(_rects[best], rect);
}

} // namespace engine::detail
