#include "game/players/LeaderboardData.h"

#include "engine/storage/Preferences.h"
#include "game/core/Singleton.h"

#include <algorithm>
#include <numeric>

namespace game {
namespace {

LeaderboardData& Loaded() {
    static LeaderboardData data;
    return data;
}

} // namespace

PlayerCategory LeaderboardData::GetCategoryByRank(int rank) const {
    for (const LeaderboardCategoryStat& band : LeaderboardCategories) {
        rank -= band.CellCount;
        if (rank <= 0) return band.Category;
    }
    return PlayerCategory::Rookie1;
}

PlayerCategory LeaderboardData::GetPlayerCategory(int wonMatches) const {
    const int total = std::accumulate(LeaderboardCategories.begin(), LeaderboardCategories.end(), 0,
                                      [](int sum, const LeaderboardCategoryStat& b) { return sum + b.CellCount; });
    if (LeaderboardCategories.empty()) return PlayerCategory::Rookie1;
    return GetCategoryByRank(std::max(1, total - wonMatches));
}

PlayerCategory LeaderboardData::GetPlayerCategory() const {
    const engine::Preferences* prefs = CurrentPreferences();
    return GetPlayerCategory(prefs ? prefs->GetInt(DefeatedOpponentCounterKey, 0) : 0);
}

const LeaderboardData& LeaderboardData::Current() { return Loaded(); }

void LeaderboardData::SetCurrent(LeaderboardData data) { Loaded() = std::move(data); }

void Read(const engine::JsonNode& node, LeaderboardCategoryStat& stat) {
    engine::Field(node, "cellCount", stat.CellCount);
    int category = 1;
    engine::Field(node, "category", category);
    if (category < 1 || category > 20) node.Member("category").Fail("expected a category 1 .. 20");
    if (stat.CellCount < 1) node.Member("cellCount").Fail("expected at least 1");
    stat.Category = static_cast<PlayerCategory>(category);
}

void Read(const engine::JsonNode& node, LeaderboardData& data) { engine::Field(node, "bands", data.LeaderboardCategories); }

const std::vector<std::string>& NameGenerator::FullNameList() {
    static const std::vector<std::string> names = {
        "BucketBoss", "Swishy",    "NetRider",   "HoopDr",     "Jumpa",     "Kixx",      "DunkTank",
        "Zapp",       "Breezy",    "Mo_Buckets", "Crossova",   "Lefty22",   "SkyHook",   "Bricky",
        "Flick",      "AirMilo",   "Rimz",       "Dimes",      "Glasswork", "Nettie",    "Bounce",
        "Trey9",      "K4rl",      "x0Swish",    "Q7ball",     "Hoopz77",   "Juke",      "Spinna",
        "Fadeaway",   "Pivot",     "Chucker",    "Ozzie",      "Remy",      "Talia",     "Nico",
        "Jonah",      "Priya",     "Milo",       "Sasha",      "Theo",      "Ines",      "Kofi",
        "Lena",       "Ravi",      "Yuki"};
    return names;
}

std::string NameGenerator::GetRandomName(engine::Random& random) {
    const auto& names = FullNameList();
    return names[static_cast<size_t>(random.Range(0, static_cast<int>(names.size())))];
}

} // namespace game
