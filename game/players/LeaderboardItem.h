#pragma once
// One row of the leaderboard ("#rank", handle, a background in its band's colour); also the
// floating "YOU" row that climbs over the list.
#include "engine/core/Behaviour.h"
#include "game/players/LeaderboardData.h"
#include "game/ui/IntIncreaser.h"

#include <memory>
#include <string>

namespace engine {
class Image;
class TextElement;
} // namespace engine

namespace game {

class LeaderboardItem : public engine::Behaviour {
public:
    engine::TextElement* Index = nullptr;
    engine::TextElement* Name = nullptr;
    engine::Image* CellImage = nullptr;

    void SetCellData(int rank, const std::string& name);
    void SetPlayerCell(const std::string& playerName, int index);
    void SetCellColor(CellColor color);
    // Counts the rank text from startIndex to stopIndex over `duration` seconds.
    void StartMove(int startIndex, int stopIndex, float duration);
    void CheckPlayerBadgeChanged();
    CellColor GetCellColor() const { return _cellColor; }
    // The rank the index text shows; 0 when it holds none.
    int ShownRank() const;

    void OnDestroy() override;

private:
    void SetRankText(int rank);

    CellColor _cellColor = CellColor::Blue;
    std::unique_ptr<IntIncreaser> _counter;
};

} // namespace game
