/*
 * Runs a recycled ranking list and a floating row for the user. Init builds the names and starts
 * SetUp, which counts the rows in over several frames, reads the saved rank, then fills and
 * scrolls the list. PlayerRankUp starts the climb, where SwellAndClimb, Climb and FinishAnim hand
 * over to one another through tween and scroll callbacks. _playerLastIndex is the rank on show and
 * _playerNextIndex the one being moved to; they differ during a climb and meet again in
 * FinishAnim. Both are ranks from 1, while the list's data indices start at 0, so rank r sits at
 * index r - 1.
 */
#include "game/players/ScrollerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"
#include "engine/storage/Preferences.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/ui/RandomExtensions.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr float SHOW_DELAY = 0.5f;      // seconds from the reload to the scroll to the user
constexpr float SETTLE_DELAY = 2.0f;    // seconds from that scroll to placing the "YOU" row
constexpr float RANK_UP_DELAY = 0.2f;   // seconds from PlayerRankUp to the animation
constexpr float SWELL_SCALE = 1.25f;
constexpr float SWELL_SECONDS = 0.2f;
constexpr float SHRINK_SECONDS = 0.3f;

// Corners 0 and 2 are taken as opposite corners, so the mean of their heights is the middle
// wherever the pivot lies.
float CentreY(engine::GameObject& object) {
    const auto corners = engine::RectTransform::Of(object).WorldCorners();
    return (corners[0].y + corners[2].y) * 0.5f;
}

} // namespace

// The list holds a pointer to this object, so it is cleared here; a source that somebody else has
// set since then is left in place.
void ScrollerController::OnDestroy() {
    if (vScroller && vScroller->DataSource() == this) vScroller->SetDataSource(nullptr);
}

void ScrollerController::Init() {
    // A copy of the game's source: the same seed gives the same ranking, and the draws
    // that follow (opponents, shots) stay what they were without a leaderboard.
    engine::Random shuffle = GameRandom();
    _randomNameList = NameGenerator::GetRandomNameList(shuffle);
    // Until SetUp sets this again, GetNumberOfRows answers 0 and PlayerRankUp does nothing.
    _ready = false;
    StartRoutine(SetUp());
}

// A missing preference or a missing service reads as the last rank, ROW_COUNT. A stored 0 reads as
// 1 and a stored 25000 as 20000; the corrected value is not written back here.
int ScrollerController::ReadSavedRank() const {
    const engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>();
    const int saved = prefs ? prefs->GetInt(PlayerLastIndexPref, ROW_COUNT) : ROW_COUNT;
    const int rank = std::clamp(saved, 1, ROW_COUNT);
    if (rank != saved)
        engine::Log::Warning("leaderboard: saved rank " + std::to_string(saved) + " is outside 1.." +
                             std::to_string(ROW_COUNT) + "; it reads as " + std::to_string(rank));
    return rank;
}

engine::Routine ScrollerController::SetUp() {
    if (vScroller) vScroller->SetDataSource(this);
    _rowCount = 0;
    while (_rowCount < ROW_COUNT) {
        // Grows 4000, 8000 and so on to 20000, which takes five frames; min keeps the last step
        // from passing ROW_COUNT.
        _rowCount = std::min(ROW_COUNT, _rowCount + ROWS_PER_FRAME);
        co_await engine::NextFrame{};
    }
    _playerLastIndex = std::min(ReadSavedRank(), RowCount());
    _playerNextIndex = _playerLastIndex;
    co_await engine::NextFrame{};
    // Must come before ReloadData, or the list would be told there are 0 rows and stay empty.
    _ready = true;
    if (vScroller) vScroller->ReloadData(0.0f);
    if (PlayerCell) PlayerCell->SetPlayerCell("YOU", _playerLastIndex);
    co_await engine::WaitSeconds{SHOW_DELAY};
    ScrollLeaderboard();
}

// The index wraps round the name list: with 62 names, index 62 gives name 0 again. The reference
// points into _randomNameList, so it does not outlive the next Init. An empty list or a negative
// index gives a shared empty string.
const std::string& ScrollerController::RowName(int index) const {
    static const std::string none;
    if (_randomNameList.empty() || index < 0)
        return none;
    return _randomNameList[static_cast<size_t>(index) % _randomNameList.size()];
}

int ScrollerController::GetPlayerNextIndex() const {
    if (_playerLastIndex <= 1) return _playerLastIndex;
    // The cast drops the fraction, so rank 20000 moves to 19320, rank 100 to 96 (from 96.6) and
    // rank 2 to 1. Steps shrink as the user nears the top, and rank 1 stays where it is.
    int next = static_cast<int>(static_cast<float>(_playerLastIndex) * RANK_UP_FACTOR);
    if (next == _playerLastIndex) next = _playerLastIndex - 1;
    return next < 2 ? 1 : next;
}

void ScrollerController::SaveRank(int rank) {
    if (engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>()) {
        prefs->SetInt(PlayerLastIndexPref, rank);
        prefs->Save();
    }
}

void ScrollerController::ScrollLeaderboard() {
    if (!vScroller) return;
    // The jump aims at index rank + 1, two rows below the user's own row, and this test keeps that
    // index inside the list. With 20000 rows, rank 19998 jumps to index 19999, the last one; ranks
    // 19999 and 20000 take the reload instead.
    if (_playerLastIndex < RowCount() - 1) {
        vScroller->JumpToDataIndex(_playerLastIndex + 1, 1.0f, 0.0f, vScrollerTweenTime, vScrollerTweenType,
                                   [this] { JumpComplete(); });
    } else {
        vScroller->ReloadData(1.0f);
        JumpComplete();
    }
}

void ScrollerController::JumpComplete() {
    // _delay is shared with PlayerRankUp, so one pending step replaces the other and at most one
    // waits at a time.
    _delay.Kill();
    _delay = Tweens().DelayedCall(SETTLE_DELAY, [this] { PlaceFloatingRow(); }).SetLink(WeakSelf());
}

void ScrollerController::PlaceFloatingRow() {
    // During a climb the floating row belongs to FinishAnim, so a late placement must not start a
    // second glide.
    if (_animating || !vScroller || !PlayerCell) return;
    LeaderboardItem* row = VisibleRowWithRank(_playerNextIndex);
    const auto rows = vScroller->VisibleRows();
    if (!row && !rows.empty()) {
        // When the user's row is not among the visible ones, the floating row goes to the edge
        // nearer its rank: the first visible row for ranks below half the count (under 10000 of
        // 20000), else the last.
        const bool upperHalf = _playerNextIndex < RowCount() / 2;
        engine::GameObject* view = upperHalf ? rows.front().view : rows.back().view;
        row = view ? view->GetComponent<LeaderboardItem>() : nullptr;
    }
    if (row) MoveFloatingRowTo(*row, {});
}

void ScrollerController::PlayerRankUp() {
    if (!_ready || _playerLastIndex <= 1) return;
    _playerNextIndex = GetPlayerNextIndex();
    // Saved before the animation, so closing the game halfway keeps the new rank. _playerLastIndex
    // stays at the old rank until FinishAnim, because the counting animation starts from it.
    SaveRank(_playerNextIndex);
    _animating = true;
    // Also drops a placement still waiting from JumpComplete.
    _delay.Kill();
    _delay = Tweens().DelayedCall(RANK_UP_DELAY, [this] { SwellAndClimb(); }).SetLink(WeakSelf());
}

void ScrollerController::SwellAndClimb() {
    // Without a floating row there is nothing to animate, but FinishAnim must still run to settle
    // the rank and clear _animating.
    if (!PlayerCell) {
        FinishAnim();
        return;
    }
    _scaleTween.Kill();
    _scaleTween = engine::DOScale(Tweens(), PlayerCell->GetTransform(), SWELL_SCALE, SWELL_SECONDS)
                      .SetLink(WeakSelf())
                      .OnComplete([this] { Climb(); });
}

void ScrollerController::Climb() {
    // The count gets the same duration as the scroll below, so the number and the list are timed
    // to stop together.
    PlayerCell->StartMove(_playerLastIndex, _playerNextIndex, vScrollerTweenTime);
    // The scroll must look smooth on a device running at 30.
    if (auto* quality = GetRuntime().GetSystem<engine::QualitySettings>()) quality->SetTargetFrameRate(60);
    const int target = _playerNextIndex > RowCount() - 1 ? RowCount() : _playerNextIndex;
    // As in ScrollLeaderboard, the scroll aims at index rank + 1; when that lies past the end
    // there is no scroll, and the climb goes straight to its last step.
    if (!vScroller || target + 1 >= RowCount())
        FinishAnim();
    else
        vScroller->JumpToDataIndex(target + 1, 1.0f, 0.0f, vScrollerTweenTime, vScrollerTweenType, [this] { FinishAnim(); });
}

void ScrollerController::FinishAnim() {
    // The one place where the shown rank catches up with the target and _animating is cleared.
    // Both ways out of FinishAnim use it, or IsAnimating would stay true and PlaceFloatingRow
    // would stay blocked.
    auto done = [this] {
        _playerLastIndex = _playerNextIndex;
        SaveRank(_playerLastIndex);
        _animating = false;
    };
    LeaderboardItem* row = VisibleRowWithRank(_playerNextIndex);
    // If the target row is not visible after the scroll, the first visible row stands in for it.
    if (!row && vScroller) {
        const auto rows = vScroller->VisibleRows();
        if (!rows.empty() && rows.front().view) row = rows.front().view->GetComponent<LeaderboardItem>();
    }
    if (!row || !PlayerCell) {
        done();
        return;
    }
    MoveFloatingRowTo(*row, [this, done] {
        _scaleTween.Kill();
        _scaleTween = engine::DOScale(Tweens(), PlayerCell->GetTransform(), 1.0f, SHRINK_SECONDS)
                          .SetLink(WeakSelf());
        done();
    });
}

LeaderboardItem* ScrollerController::VisibleRowWithRank(int rank) const {
    if (!vScroller) return nullptr;
    for (const auto& row : vScroller->VisibleRows())
        if (row.dataIndex + 1 == rank && row.view) return row.view->GetComponent<LeaderboardItem>();
    return nullptr;
}

// Glides the floating row to the height of the given row and then calls onArrived, which may be
// empty. PlayerCell must be set; both callers test it first.
void ScrollerController::MoveFloatingRowTo(const LeaderboardItem& row, std::function<void()> onArrived) {
    engine::GameObject& cell = PlayerCell->GetGameObject();
    engine::RectTransform& rect = engine::RectTransform::Of(cell);
    const engine::Transform* parent = cell.GetTransform().Parent();
    const float scale = parent ? parent->LossyScale().y : 1.0f;
    // The centres are world heights, while the anchored position is in the parent's units, so the
    // gap is divided by the parent's scale: 300 world units at scale 2 make 150. A scale of 0
    // gives no movement instead of a division by zero.
    const float delta = scale != 0.0f ? (CentreY(const_cast<engine::GameObject&>(row.GetGameObject())) - CentreY(cell)) / scale : 0.0f;
    const glm::vec2 target = rect.AnchoredPosition() + glm::vec2(0.0f, delta);
    _floatTween.Kill();
    // Time follows distance, so the speed is constant: 150 units take one second at FLOAT_SPEED.
    // abs is needed because a move down gives a negative delta.
    _floatTween = engine::DOAnchorPos(Tweens(), rect, target, std::abs(delta) / FLOAT_SPEED)
                      .SetLink(WeakSelf())
                      .OnComplete([onArrived] {
                          if (onArrived) onArrived();
                      });
}

void ScrollerController::LeaderboardAnimationTest(int dataIndex, float offset, bool useTweenTime) {
    if (vScroller) vScroller->JumpToDataIndex(dataIndex, offset, 0.0f, useTweenTime ? vScrollerTweenTime : 0.0f, vScrollerTweenType);
}

engine::TweenManager& ScrollerController::Tweens() { return engine::TweenSystem::Of(GetRuntime()); }

int ScrollerController::GetNumberOfRows(engine::RecyclingListView&) { return _ready ? RowCount() : 0; }

float ScrollerController::GetRowHeight(engine::RecyclingListView&, int) { return ROW_HEIGHT; }

engine::GameObject& ScrollerController::CreateRowView(engine::RecyclingListView&, engine::GameObject& parent) {
    // m_rowTemplate must be set before the list asks for its first view, as calling an empty
    // std::function throws.
    return m_rowTemplate(parent).GetGameObject();
}

// Views are reused for other rows, so both rank and name are rewritten on each bind. Index 0 shows
// rank 1.
void ScrollerController::BindRowView(engine::RecyclingListView&, engine::GameObject& view, int dataIndex) {
    if (auto* item = view.GetComponent<LeaderboardItem>(); item && dataIndex >= 0 && dataIndex < RowCount())
        item->SetCellData(dataIndex + 1, RowName(dataIndex));
}

} // namespace game
