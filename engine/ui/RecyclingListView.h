#pragma once
// A vertical scrolling list that only keeps views for the rows on screen. The data source
// says how many rows there are, how tall each is, builds a new row view when the list needs
// one, and binds a view to a row; views that scroll out are deactivated and reused.
//
// Object layout: the list view's object is the viewport (its rectangle, a RectMask, and a
// raycast target so drags anywhere on it scroll); it creates one "Content" child that holds
// the row views. Rows are placed relative to the viewport from double-precision offsets,
// so 20,000 rows of 115 units scroll without float jitter far down the list.
//
// Scroll position: 0 shows the first row at the top; it grows as the list moves up. Drags
// follow the finger in canvas units; a release keeps the drag's velocity and decelerates
// (unscaled time). JumpToDataIndex scrolls to a row, at once or with one tween.
#include "engine/core/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/ListRowLayout.h"
#include "engine/ui/PointerEvents.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class GameObject;
class RecyclingListView;
class RectTransform;
class TweenManager;

class IListViewDataSource {
public:
    virtual ~IListViewDataSource() = default;
    virtual int GetNumberOfRows(RecyclingListView& list) = 0;
    virtual float GetRowHeight(RecyclingListView& list, int dataIndex) = 0;
    // Builds a new, unbound row view under `parent` and returns it (the list owns it after).
    virtual GameObject& CreateRowView(RecyclingListView& list, GameObject& parent) = 0;
    // Fills a (new or recycled) view with row `dataIndex`.
    virtual void BindRowView(RecyclingListView& list, GameObject& view, int dataIndex) = 0;
};

class RecyclingListView : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    // The data source must outlive the list view or be replaced before it goes.
    void SetDataSource(IListViewDataSource* source) { _source = source; }
    IListViewDataSource* DataSource() const { return _source; }
    // Tweens for jumps; defaults to the runtime's TweenSystem.
    void SetTweenManager(TweenManager* tweens) { _tweens = tweens; }

    // Extra content height kept alive above and below the viewport, in canvas units.
    float m_margin = 60.0f;
    float m_spacing = 0.0f;
    float m_decelerationRate = 0.135f; // velocity kept after one second of inertia
    bool m_inertia = true;

    // Asks the source again for every row; the scroll moves to factor * max scroll (0 top, 1 end).
    void ReloadData(float scrollPositionFactor = 0.0f);

    float ScrollPosition() const { return _scroll; }
    void SetScrollPosition(float position);
    float MaxScrollPosition() const;
    float ViewportHeight() const;
    float ContentHeight() const { return _rows.ContentHeight(); }

    // Scroll that puts `cellOffset` of the row (0 top, 1 bottom) at `scrollerOffset` of the
    // viewport (0 top, 1 bottom), clamped to the list's range.
    float ScrollPositionFor(int dataIndex, float scrollerOffset = 0.0f, float cellOffset = 0.0f) const;
    // seconds <= 0 jumps at once (onComplete runs before returning); otherwise one tween.
    Tween JumpToDataIndex(int dataIndex, float scrollerOffset = 0.0f, float cellOffset = 0.0f, float seconds = 0.0f,
                          Ease ease = Ease::OutSine, std::function<void()> onComplete = {});
    bool IsJumping() const { return _jump.IsActive(); }
    void StopMovement();

    struct RowView {
        int dataIndex;
        GameObject* view;
    };
    // Views currently bound, in row order.
    std::vector<RowView> VisibleRows() const;
    GameObject* ViewForRow(int dataIndex) const;
    int ActiveViewCount() const { return static_cast<int>(_active.size()); }
    int PooledViewCount() const { return static_cast<int>(_pool.size()); }
    int RowCount() const { return _rows.Count(); }
    const ListRowLayout& Rows() const { return _rows; }
    GameObject& Content();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

    // Re-places and re-binds the rows for the current scroll (called by every scroll change).
    void RefreshRows();

private:
    struct Active {
        int dataIndex;
        std::weak_ptr<GameObject> view;
    };
    float PixelsPerUnit() const;
    void Recycle(GameObject& view);
    GameObject* TakeView();
    void Place(GameObject& view, int dataIndex);

    IListViewDataSource* _source = nullptr;
    TweenManager* _tweens = nullptr;
    ListRowLayout _rows;
    float _scroll = 0.0f;
    float _velocity = 0.0f;
    bool _dragging = false;
    float _lastViewportHeight = -1.0f;
    std::weak_ptr<GameObject> _content;
    std::vector<Active> _active; // sorted by dataIndex
    std::vector<std::weak_ptr<GameObject>> _pool;
    Tween _jump;
};

} // namespace engine
