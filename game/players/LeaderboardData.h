#pragma once
// The leaderboard's data: the bands of ranks that map a rank (and the user's number of won
// matches) to a league category and a row colour, and the handle generator that names the
// rows and the AI opponents.
#include "engine/core/Random.h"
#include "engine/storage/JsonAsset.h"
#include "game/players/PlayerCategory.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace game {

enum class CellColor : int32_t { Yellow = 0, Purple = 1, Green = 2, Blue = 3 };

glm::vec4 GetColor(CellColor color);
// The colour family of a category: legends yellow, pros purple, regulars green, rookies blue.
CellColor CellColorOf(PlayerCategory category);

struct LeaderboardCategoryStat {
    int CellCount = 0; // ranks in this band
    PlayerCategory Category = PlayerCategory::Rookie1;
};

struct LeaderboardData {
    // Won matches; the win screen advances it.
    static constexpr const char* DefeatedOpponentCounterKey = "defeated_opponent_counter";

    std::vector<LeaderboardCategoryStat> LeaderboardCategories; // from rank 1 downward

    PlayerCategory GetCategoryByRank(int rank) const;
    PlayerCategory GetOpponentCategory(int rank) const { return GetCategoryByRank(rank); }
    // Past the last band a rank is a rookie's: blue.
    CellColor GetColorByRank(int rank) const;
    // The row background of a colour family (the built-in cell sprites).
    static const char* GetSpriteByCellColor(CellColor color);
    int TotalRanks() const;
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
    static const std::vector<std::string>& LennyFaces();   // 3 text emoticons
    static std::string GetRandomName(engine::Random& random);
    // The handles, 15 "player_<100..9999>" tags and two emoticons, shuffled.
    static std::vector<std::string> GetRandomNameList(engine::Random& random);
};

} // namespace game
