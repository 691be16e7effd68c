/*
 * Fills one row and animates its rank text. The rank is not kept as a number: SetRankText writes
 * it as "#rank" and ShownRank parses it back, so the two must agree on the format. Counting
 * changes only the text; CheckPlayerBadgeChanged then brings the background in line with the rank
 * shown.
 */
#include "game/players/LeaderboardItem.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextElement.h"

#include <charconv>

namespace game {

void LeaderboardItem::OnDestroy() { _counter.reset(); }

void LeaderboardItem::SetRankText(int rank) {
    if (Index) Index->SetText("#" + std::to_string(rank));
}

void LeaderboardItem::SetCellData(int rank, const std::string& name) {
    SetRankText(rank);
    if (Name) Name->SetText(name);
    // A recycled view takes the colour of the rank it now shows.
    SetCellColor(LeaderboardData::Current().GetColorByRank(rank));
}

void LeaderboardItem::SetPlayerCell(const std::string& playerName, int index) {
    if (Name) Name->SetText(playerName);
    SetRankText(index);
    // Reapplies the colour the row already has; the index does not choose it here.
    SetCellColor(_cellColor);
}

void LeaderboardItem::SetCellColor(CellColor color) {
    _cellColor = color;
    if (CellImage) CellImage->SetSprite(LeaderboardData::GetSpriteByCellColor(color));
}

void LeaderboardItem::StartMove(int startIndex, int stopIndex, float duration) {
    SetRankText(startIndex);
    // The callback captures this, so the counter must not outlive the row; OnDestroy drops it.
    _counter = IntIncreaser::Increase(engine::TweenSystem::Of(GetRuntime()), startIndex, stopIndex,
                                      [this](int rank) { SetRankText(rank); }, duration);
}

int LeaderboardItem::ShownRank() const {
    if (!Index) return 0;
    const std::string& text = Index->Text();
    if (text.size() < 2 || text[0] != '#') return 0;
    int rank = 0;
    const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), rank);
    // The whole text must be digits after the "#": "#12" gives 12, "#12a" gives 0, as does a
    // number too large for int.
    return error == std::errc() && end == text.data() + text.size() ? rank : 0;
}

void LeaderboardItem::CheckPlayerBadgeChanged() {
    const int rank = ShownRank();
    if (rank <= 0) {
        engine::Log::Warning("LeaderboardItem: the index text \"" + (Index ? Index->Text() : std::string()) +
                             "\" holds no rank");
        return;
    }
    const CellColor color = LeaderboardData::Current().GetColorByRank(rank);
    if (color != _cellColor) SetCellColor(color);
}

} // namespace game
