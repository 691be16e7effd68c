#pragma once
// The leaderboard's rows and the user's rank. 20,000 generated handles are built at start
// (in slices, a frame each), the recycling list view asks for the visible rows only, and the
// floating "YOU" row sits over the row of the saved rank. After a win the rank climbs with a
// scroll and a counting animation; the new rank is saved as soon as the climb starts.
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RecyclingListView.h"
#include "game/core/Singleton.h"
#include "game/players/LeaderboardItem.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

class ScrollerController : public Singleton<ScrollerController>, public engine::IListViewDataSource {
public:
    static constexpr const char* PlayerLastIndexPref = "new_leaderboard_player_last_index";
    static constexpr int ROW_COUNT = 20000;
    static constexpr int ROWS_PER_FRAME = 4000;
    static constexpr float ROW_HEIGHT = 115.0f;
    static constexpr float RANK_UP_FACTOR = 0.966f;
    static constexpr float FLOAT_SPEED = 150.0f; // canvas units per second

    engine::RecyclingListView* vScroller = nullptr;
    float vScrollerTweenTime = 0.4f; // seconds of a scroll jump and of the rank count
    engine::Ease vScrollerTweenType = engine::Ease::OutSine;
    // Builds one row view under the list's content (the row template).
    std::function<LeaderboardItem&(engine::GameObject& parent)> m_rowTemplate;
    LeaderboardItem* PlayerCell = nullptr; // the floating "YOU" row

    void Init();
    void OnDestroy() override;

    bool IsReady() const { return _ready; }
    int RowCount() const { return _rowCount; }
    // The opponent's handle on row index (0-based): the handle list over and over.
    const std::string& RowName(int index) const;
    int PlayerLastIndex() const { return _playerLastIndex; }
    int PlayerNextIndex() const { return _playerNextIndex; }
    bool IsAnimating() const { return _animating; }
    PlayerCategory GetPlayerCategory() const { return LeaderboardData::Current().GetPlayerCategory(); }
    // The rank a climb would move to now.
    int GetPlayerNextIndex() const;
    void PlayerRankUp();
    void ScrollLeaderboard();
    void LeaderboardAnimationTest(int dataIndex, float offset, bool useTweenTime);

    // The saved rank as the leaderboard reads it: 1 … ROW_COUNT, else the nearest of them
    // with one log line.
    int ReadSavedRank() const;

    int GetNumberOfRows(engine::RecyclingListView& list) override;
    float GetRowHeight(engine::RecyclingListView& list, int dataIndex) override;
    engine::GameObject& CreateRowView(engine::RecyclingListView& list, engine::GameObject& parent) override;
    void BindRowView(engine::RecyclingListView& list, engine::GameObject& view, int dataIndex) override;

private:
    engine::Routine SetUp();
    void JumpComplete();
    void PlaceFloatingRow();
    // The climb's steps: swell the "YOU" row, count and scroll to the new rank, glide onto it.
    void SwellAndClimb();
    void Climb();
    void FinishAnim();
    engine::TweenManager& Tweens();
    // The visible row showing `rank`, or null.
    LeaderboardItem* VisibleRowWithRank(int rank) const;
    void MoveFloatingRowTo(const LeaderboardItem& row, std::function<void()> onArrived);
    void SaveRank(int rank);

    std::vector<std::string> _randomNameList;
    // Rows are not stored: 20,000 copies of a 62-name cycle would hold most of a megabyte.
    int _rowCount = 0;
    int _playerLastIndex = ROW_COUNT;
    int _playerNextIndex = ROW_COUNT;
    bool _ready = false;
    bool _animating = false;
    engine::Tween _floatTween;
    engine::Tween _scaleTween;
    engine::Tween _delay;
};

} // namespace game
