/*
 * Rebuild turns row heights into running tops, and the queries answer from that table without
 * calling the height function again, so changed heights need another Rebuild. Finding a row is a
 * binary search, which works because heights and spacing are clamped to zero or more and the tops
 * never decrease. Sums are kept in double so that long lists do not accumulate float error.
 */
#include "engine/ui/ListRowLayout.h"

#include <algorithm>

namespace engine {

void ListRowLayout::Rebuild(int count, const std::function<float(int)>& heightOf, float spacing) {
    count = std::max(count, 0);
    _spacing = std::max(spacing, 0.0f);
    // The extra entry lets RowHeight subtract neighbours even for the last row. Heights 40 and 60
    // with spacing 10 store 0, 50, 120.
    _tops.assign(static_cast<size_t>(count) + 1, 0.0);
    double y = 0.0;
    for (int i = 0; i < count; ++i) {
        _tops[static_cast<size_t>(i)] = y;
        y += std::max(heightOf(i), 0.0f) + _spacing;
    }
    _tops[static_cast<size_t>(count)] = y;
}

float ListRowLayout::ContentHeight() const {
    if (Count() == 0) return 0.0f;
    // The last entry includes a gap after the final row, which is not content: 120 - 10 = 110.
    return static_cast<float>(_tops.back() - _spacing);
}

float ListRowLayout::RowTop(int index) const {
    if (Count() == 0) return 0.0f;
    return static_cast<float>(_tops[static_cast<size_t>(std::clamp(index, 0, Count() - 1))]);
}

float ListRowLayout::RowHeight(int index) const {
    if (Count() == 0) return 0.0f;
    const auto i = static_cast<size_t>(std::clamp(index, 0, Count() - 1));
    return static_cast<float>(_tops[i + 1] - _tops[i] - _spacing);
}

int ListRowLayout::RowAt(float y) const {
    const int count = Count();
    if (count == 0) return -1;
    // Last row whose top is <= y.
    auto it = std::upper_bound(_tops.begin(), _tops.begin() + count, static_cast<double>(y));
    // With tops 0 and 50, y = 45 lies in the gap and still belongs to row 0. A y above the content
    // gives -1 before clamping.
    const int index = static_cast<int>(it - _tops.begin()) - 1;
    return std::clamp(index, 0, count - 1);
}

ListRowLayout::Range ListRowLayout::Visible(float scroll, float viewportHeight, float margin) const {
    Range r;
    const int count = Count();
    if (count == 0 || viewportHeight <= 0.0f) return r;
    const float top = scroll - margin;
    const float bottom = scroll + viewportHeight + margin;
    // RowAt clamps, so without this test a window wholly outside the content would report an end
    // row as visible.
    if (bottom < 0.0f || top > ContentHeight()) return r;
    r.first = RowAt(top);
    r.last = RowAt(bottom);
    // A row whose top is exactly at the bottom edge is not on screen.
    if (r.last > r.first && RowTop(r.last) >= bottom) --r.last;
    return r;
}

float ListRowLayout::MaxScroll(float viewportHeight) const { return std::max(0.0f, ContentHeight() - viewportHeight); }

float ListRowLayout::ScrollFor(int index, float viewportOffset, float cellOffset, float viewportHeight) const {
    if (Count() == 0) return 0.0f;
    // Row top 500, height 40 and both offsets 0.5 in a viewport of 200 give 500 + 20 - 100 = 420,
    // centring the row.
    const float y = RowTop(index) + cellOffset * RowHeight(index) - viewportOffset * viewportHeight;
    return std::clamp(y, 0.0f, MaxScroll(viewportHeight));
}

} // namespace engine
