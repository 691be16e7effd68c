/*
 * Shows a long list with only the row views that the viewport and its margin need. Scrolling by
 * drag, fling or tween goes through SetScrollPosition, which clamps and calls RefreshRows; that
 * recycles views that left the range, takes views for new rows, binds them and places them all.
 * The content object stays put: rows are positioned relative to the current scroll instead. Row
 * heights come from the source only in ReloadData, so changed data needs a reload.
 */
#include "engine/ui/RecyclingListView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void RecyclingListView::Awake() {
    GameObject& object = GetGameObject();
    RectTransform::Of(object);
    if (!object.GetComponent<RectMask>()) object.AddComponent<RectMask>();
    if (!object.GetComponent<Graphic>()) {
        // An invisible catcher so a drag that starts between rows still scrolls.
        auto* catcher = object.AddComponent<Image>();
        catcher->SetColor({1, 1, 1, 0});
    }
    Content();
}

GameObject& RecyclingListView::Content() {
    // The content is made on first use and made again if it was destroyed, so callers should fetch
    // it here rather than keep a reference.
    if (auto content = _content.lock(); content && !content->IsDestroyed()) return *content;
    GameObject& object = GetGameObject();
    GameObject& content = object.GetScene().CreateGameObject("Content", &object);
    content.SetLayer(object.Layer());
    RectTransform& rect = RectTransform::Of(content);
    // The top-centre pivot matches the rows' anchors, so row offsets are measured down from the
    // top edge.
    rect.SetPivot({0.5f, 1.0f});
    rect.Stretch();
    _content = content.Handle();
    return content;
}

void RecyclingListView::OnDestroy() { _jump.Kill(); }

float RecyclingListView::ViewportHeight() const {
    const auto* rect = GetGameObject().GetComponent<RectTransform>();
    return rect ? rect->GetRect().size.y : 0.0f;
}

float RecyclingListView::MaxScrollPosition() const { return _rows.MaxScroll(ViewportHeight()); }

float RecyclingListView::ScrollPositionFor(int dataIndex, float scrollerOffset, float cellOffset) const {
    return _rows.ScrollFor(dataIndex, scrollerOffset, cellOffset, ViewportHeight());
}

void RecyclingListView::ReloadData(float scrollPositionFactor) {
    _jump.Kill();
    _velocity = 0.0f;
    // Every view is recycled, even one whose row stays visible, so RefreshRows binds all of them
    // again to the new data.
    for (const Active& a : _active) {
        if (auto view = a.view.lock()) Recycle(*view);
    }
    _active.clear();
    // A null source gives a count of 0, so the height callback below is not called and cannot
    // dereference it.
    const int count = _source ? std::max(0, _source->GetNumberOfRows(*this)) : 0;
    _rows.Rebuild(
        count, [this](int i) { return _source->GetRowHeight(*this, i); }, m_spacing);
    // Must follow Rebuild, because the maximum scroll depends on the new heights. A factor of 0 is
    // the top and 1 the bottom.
    _scroll = std::clamp(scrollPositionFactor, 0.0f, 1.0f) * MaxScrollPosition();
    RefreshRows();
}

void RecyclingListView::SetScrollPosition(float position) {
    // Leaves velocity and any running jump alone, since both the fling and the jump move the list
    // through here.
    _scroll = std::clamp(position, 0.0f, MaxScrollPosition());
    RefreshRows();
}

void RecyclingListView::StopMovement() {
    _jump.Kill();
    _velocity = 0.0f;
}

Tween RecyclingListView::JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset, float seconds,
                                         Ease ease, std::function<void()> onComplete) {
    StopMovement();
    // The target is fixed when the jump starts; later changes to the viewport size do not retarget
    // it.
    const float target = ScrollPositionFor(dataIndex, scrollerOffset, cellOffset);
    // An immediate jump calls onComplete before returning and hands back an empty Tween.
    if (seconds <= 0.0f) {
        SetScrollPosition(target);
        if (onComplete) onComplete();
        return {};
    }
    TweenManager* tweens = _tweens ? _tweens : &TweenSystem::Of(GetRuntime());
    // The callbacks hold this reference and test it on each use, so a tick after the list is gone
    // does nothing.
    Ref<RecyclingListView> self(this);
    _jump = tweens->To([self] { return self ? self->_scroll : 0.0f; },
                       [self](const float& y) {
                           if (self) self->SetScrollPosition(y);
                       },
                       target, seconds);
    _jump.SetEase(ease).SetLink(std::weak_ptr<const void>(WeakSelf())).SetTarget(this);
    if (onComplete) _jump.OnComplete(std::move(onComplete));
    return _jump;
}

std::vector<RecyclingListView::RowView> RecyclingListView::VisibleRows() const {
    std::vector<RowView> out;
    for (const Active& a : _active) {
        if (auto view = a.view.lock()) out.push_back({a.dataIndex, view.get()});
    }
    return out;
}

GameObject* RecyclingListView::ViewForRow(int dataIndex) const {
    for (const Active& a : _active) {
        // The row may be listed while its view has already expired, in which case the result is
        // null.
        if (a.dataIndex == dataIndex) return a.view.lock().get();
    }
    return nullptr;
}

void RecyclingListView::Recycle(GameObject& view) {
    // Views are hidden rather than destroyed, and the pool keeps handles only, so TakeView has to
    // check that each is still alive.
    view.SetActive(false);
    _pool.push_back(view.Handle());
}

GameObject* RecyclingListView::TakeView() {
    while (!_pool.empty()) {
        auto view = _pool.back().lock();
        _pool.pop_back();
        if (view && !view->IsDestroyed()) {
            view->SetActive(true);
            return view.get();
        }
    }
    // Reached only when the pool has no live view. A pooled view can still be handed out with no
    // source set.
    if (!_source) return nullptr;
    GameObject& content = Content();
    GameObject& view = _source->CreateRowView(*this, content);
    if (view.Parent() != &content) view.SetParent(&content, false);
    // Rows stretch across the content; the source may inset them after it built them.
    RectTransform& rect = RectTransform::Of(view);
    rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    // With anchors spanning the full width, a sizeDelta.x of 0 means exactly as wide as the
    // content. This runs only for new views, so insets set later survive recycling.
    rect.SetSizeDelta({0.0f, rect.SizeDelta().y});
    view.SetActive(true);
    return &view;
}

void RecyclingListView::Place(GameObject& view, int dataIndex) {
    RectTransform& rect = RectTransform::Of(view);
    // Offsets in double: a row 2 million units down still lands on the right pixel.
    const double offset = static_cast<double>(_rows.RowTop(dataIndex)) - static_cast<double>(_scroll);
    // Width and x are passed through unchanged to keep the source's insets; only height and y
    // belong to the list.
    const glm::vec2 size{rect.SizeDelta().x, _rows.RowHeight(dataIndex)};
    if (rect.SizeDelta() != size) rect.SetSizeDelta(size);
    // Offsets grow down but local y grows up, hence the minus: a row top of 500 at scroll 480
    // gives y = -20. The comparisons skip setters that would otherwise re-apply the layout and
    // note a scene change.
    const glm::vec2 position{rect.AnchoredPosition().x, static_cast<float>(-offset)};
    if (rect.AnchoredPosition() != position) rect.SetAnchoredPosition(position);
}

void RecyclingListView::RefreshRows() {
    const float viewport = ViewportHeight();
    // Remembered so that LateUpdate can notice a resize and refresh.
    _lastViewportHeight = viewport;
    const ListRowLayout::Range range = _rows.Visible(_scroll, viewport, std::max(m_margin, 0.0f));

    // Views that left the range go back to the pool first, so the new rows can reuse them.
    std::vector<Active> kept;
    kept.reserve(static_cast<size_t>(range.Size()));
    for (const Active& a : _active) {
        auto view = a.view.lock();
        if (!view || view->IsDestroyed()) continue;
        // If rows 2 to 5 were shown and the range is now 4 to 7, views 2 and 3 go to the pool, 4
        // and 5 are kept, and 6 and 7 are taken and bound. An empty range recycles everything.
        if (a.dataIndex < range.first || a.dataIndex > range.last) {
            Recycle(*view);
        } else {
            kept.push_back(a);
        }
    }
    _active.clear();
    // Kept rows and the range both ascend, so one index walks them together. Appending in range
    // order keeps _active sorted, which the next refresh relies on.
    size_t k = 0;
    for (int i = range.first; i <= range.last; ++i) {
        while (k < kept.size() && kept[k].dataIndex < i) ++k;
        if (k < kept.size() && kept[k].dataIndex == i) {
            _active.push_back(kept[k]);
            continue;
        }
        GameObject* view = TakeView();
        // A null view means the pool is empty and there is no source, so later rows could not be
        // filled either.
        if (!view) break;
        _active.push_back({i, view->Handle()});
        // Binding happens only when a view takes on a row, not on each scroll step. Placement
        // follows, so a height set while binding is replaced by the layout's.
        _source->BindRowView(*this, *view, i);
    }
    for (const Active& a : _active) {
        if (auto view = a.view.lock()) Place(*view, a.dataIndex);
    }
}

float RecyclingListView::PixelsPerUnit() const {
    const glm::mat4& m = GetTransform().LocalToWorldMatrix();
    // The second matrix column is the local y axis in world space; its length is the vertical
    // scale. The fallback of 1 avoids dividing a drag by almost zero.
    const float scale = glm::length(glm::vec3(m[1]));
    return scale > 1e-6f ? scale : 1.0f;
}

void RecyclingListView::OnBeginDrag(const PointerEventData&) {
    // Grabbing the list cancels a running jump or fling, which would otherwise fight the finger.
    StopMovement();
    _dragging = true;
}

void RecyclingListView::OnDrag(const PointerEventData& data) {
    if (!_dragging) return;
    // Screen y grows upwards, so an upward drag increases the scroll and shows later rows.
    const float units = data.delta.y / PixelsPerUnit();
    const float before = _scroll;
    SetScrollPosition(_scroll + units);
    const float dt = GetRuntime().GetTime().UnscaledDeltaTime();
    if (dt > 0.0f) {
        // Measured from the scroll actually achieved after clamping, so dragging against an end
        // pulls the velocity towards zero.
        const float velocity = (_scroll - before) / dt;
        // Smooths jitter between frames: a 0.02 s frame blends in 20% of the new speed, and frames
        // of 0.1 s or longer take it whole.
        _velocity += (velocity - _velocity) * std::min(1.0f, dt * 10.0f);
    }
}

// The velocity is kept, and LateUpdate carries it on as a fling when inertia is enabled.
void RecyclingListView::OnEndDrag(const PointerEventData&) { _dragging = false; }

void RecyclingListView::LateUpdate() {
    if (ViewportHeight() != _lastViewportHeight) RefreshRows();
    if (_dragging || !m_inertia || _velocity == 0.0f) return;
    const float dt = GetRuntime().GetTime().UnscaledDeltaTime();
    if (dt <= 0.0f) return;
    const float before = _scroll;
    SetScrollPosition(_scroll + _velocity * dt);
    // Raising the rate to dt makes the decay independent of frame rate: a rate of 0.25 halves the
    // speed in half a second, however many frames that takes.
    _velocity *= std::pow(m_decelerationRate, dt);
    // Hitting an end or slowing below a unit per second stops the fling.
    if (std::abs(_velocity) < 1.0f || _scroll == before) _velocity = 0.0f;
}

} // namespace engine
