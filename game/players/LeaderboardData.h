#pragma once
// What the league needs of the leaderboard: the bands of ranks that map the user's number of
// won matches to a league category, and the handle generator that names AI opponents.
#include "engine/core/Random.h"
#include "engine/storage/JsonAsset.h"
#include "game/players/PlayerCategory.h"

#include <string>
#include <vector>

namespace game {

struct LeaderboardCategoryStat {
    int CellCount = 0; // ranks in this band
    PlayerCategory Category = PlayerCategory::Rookie1;
};

struct LeaderboardData {
    // Won matches; the win screen advances it.
    static constexpr const char* DefeatedOpponentCounterKey = "defeated_opponent_counter";

    std::vector<LeaderboardCategoryStat> LeaderboardCategories; // from rank 1 downward

    PlayerCategory GetCategoryByRank(int rank) const;
    // The band of rank max(1, all ranks − won matches): each win moves one place up.
    PlayerCategory GetPlayerCategory(int wonMatches) const;
    PlayerCategory GetPlayerCategory() const; // from the saved counter

    // The asset loaded at start-up (empty bands until then: everybody is Rookie1).
    static const LeaderboardData& Current();
    static void SetCurrent(LeaderboardData data);
};

void Read(const engine::JsonNode& node, LeaderboardCategoryStat& stat);
void Read(const engine::JsonNode& node, LeaderboardData& data);

struct NameGenerator {
    static const std::vector<std::string>& FullNameList(); // the 45 fixed handles
    static std::string GetRandomName(engine::Random& random);
};

} // namespace game
