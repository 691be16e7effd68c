#pragma once
// Where the rows of a vertical list sit: prefix sums of the row heights, the range of rows a
// viewport shows, and the scroll position that puts a row at a given place in the viewport.
// Positions grow DOWN from the top of the content (row 0 starts at 0).
#include <functional>
#include <vector>

namespace engine {

class ListRowLayout {
public:
    // heightOf(i) for i in [0, count); negative heights count as 0.
    void Rebuild(int count, const std::function<float(int)>& heightOf, float spacing = 0.0f);

    int Count() const { return _tops.empty() ? 0 : static_cast<int>(_tops.size()) - 1; }
    float ContentHeight() const;
    float RowTop(int index) const;    // clamped index
    float RowHeight(int index) const;
    // The row covering content position y (clamped to the first/last row); -1 when empty.
    int RowAt(float y) const;

    struct Range {
        int first = 0; // inclusive
        int last = -1; // inclusive; last < first means none
        int Size() const { return last >= first ? last - first + 1 : 0; }
    };
    // Rows that intersect [scroll - margin, scroll + viewport + margin].
    Range Visible(float scroll, float viewportHeight, float margin) const;

    // The scroll that puts the point `cellOffset` (0 top .. 1 bottom of the row) of row `index`
    // at `viewportOffset` (0 top .. 1 bottom of the viewport), clamped to the scroll range.
    float ScrollFor(int index, float viewportOffset, float cellOffset, float viewportHeight) const;
    float MaxScroll(float viewportHeight) const;

private:
    std::vector<double> _tops; // _tops[i] = top of row i; _tops[count] = content height + spacing
    float _spacing = 0.0f;
};

} // namespace engine
