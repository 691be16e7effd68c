/*
 * Turns a rank or a count of won matches into a league category and a row colour, and makes the
 * handles that name the rows. The bands live in one shared object that SetCurrent replaces and
 * Current reads; while it holds none, lookups end at Rookie1. Wins become a rank counted up from
 * the bottom, the rank is walked through the bands to a category, and the category picks the
 * colour. The name functions share no state with the bands and draw from the caller's random
 * source.
 */
#include "game/players/LeaderboardData.h"

#include "engine/storage/Preferences.h"
#include "game/core/Singleton.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace game {
namespace {

// Built on first use. SetCurrent assigns into this same object, so a reference taken from Current
// stays valid but shows the new bands.
LeaderboardData& Loaded() {
    static LeaderboardData data;
    return data;
}

} // namespace

// Takes each band's size off the rank until nothing is left. With bands of 10 and 20, rank 10
// drops to 0 in the first, rank 11 leaves 1 and lands in the second, and rank 31 runs past both to
// Rookie1. A rank of 0 or below counts as the first band.
PlayerCategory LeaderboardData::GetCategoryByRank(int rank) const {
    for (const LeaderboardCategoryStat& band : LeaderboardCategories) {
        rank -= band.CellCount;
        if (rank <= 0) return band.Category;
    }
    return PlayerCategory::Rookie1;
}

int LeaderboardData::TotalRanks() const {
    return std::accumulate(LeaderboardCategories.begin(), LeaderboardCategories.end(), 0,
                           [](int sum, const LeaderboardCategoryStat& b) { return sum + b.CellCount; });
}

PlayerCategory LeaderboardData::GetPlayerCategory(int wonMatches) const {
    if (LeaderboardCategories.empty()) return PlayerCategory::Rookie1;
    // With 30 ranks in all, 5 wins give rank 25, and 40 wins are held at rank 1.
    return GetCategoryByRank(std::max(1, TotalRanks() - wonMatches));
}

glm::vec4 GetColor(CellColor color) {
    switch (color) {
    case CellColor::Yellow: return {0.93f, 1.0f, 0.35f, 1.0f};
    case CellColor::Purple: return {0.8f, 0.77f, 1.0f, 1.0f};
    case CellColor::Green: return {0.21f, 1.0f, 0.55f, 1.0f};
    case CellColor::Blue: break;
    }
    return {0.38f, 0.89f, 1.0f, 1.0f};
}

CellColor CellColorOf(PlayerCategory category) {
    const int value = static_cast<int>(category);
    // Each test is only a lower bound, so the highest family has to be tried first.
    if (value >= static_cast<int>(PlayerCategory::Legend1)) return CellColor::Yellow;
    if (value >= static_cast<int>(PlayerCategory::Pro1)) return CellColor::Purple;
    if (value >= static_cast<int>(PlayerCategory::Regular1)) return CellColor::Green;
    return CellColor::Blue;
}

CellColor LeaderboardData::GetColorByRank(int rank) const {
    return CellColorOf(GetCategoryByRank(rank));
}

const char* LeaderboardData::GetSpriteByCellColor(CellColor color) {
    switch (color) {
    case CellColor::Yellow: return "cell_yellow";
    case CellColor::Purple: return "cell_purple";
    case CellColor::Green: return "cell_green";
    case CellColor::Blue: break;
    }
    return "cell_blue";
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
    // The range is checked on the plain int, ahead of the cast to the enum.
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

const std::vector<std::string>& NameGenerator::LennyFaces() {
    static const std::vector<std::string> faces = {"(^_^)", "(>_<)", "(-_-)"};
    return faces;
}

std::vector<std::string> NameGenerator::GetRandomNameList(engine::Random& random) {
    const std::vector<std::string>& names = FullNameList();
    const size_t n = names.size();
    std::vector<std::string> list(names);
    list.reserve(n + 17);
    for (int i = 0; i < 15; ++i) list.push_back("player_" + std::to_string(random.Range(100, 10000)));
    // With 45 handles k is 60 and 61, which picks the faces at indices 1 and 2; index 0 is not
    // used.
    for (size_t k = n + 15; k < n + 17; ++k) list.push_back(LennyFaces()[(k % 2) + 1]);
    // Ordered by three random keys, as a stable shuffle that a seed reproduces.
    struct Keyed {
        int a, b, c;
        std::string name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(list.size());
    for (std::string& name : list) {
        // Separate declarators run left to right, so a seed gives the same keys in the same order
        // each time.
        const int a = random.Range(0, 1 << 30), b = random.Range(0, 1 << 30), c = random.Range(0, 1 << 30);
        keyed.push_back({a, b, c, std::move(name)});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& l, const Keyed& r) {
        return std::tie(l.a, l.b, l.c) < std::tie(r.a, r.b, r.c);
    });
    list.clear();
    for (Keyed& k : keyed) list.push_back(std::move(k.name));
    return list;
}

std::string NameGenerator::GetRandomName(engine::Random& random) {
    const auto& names = FullNameList();
    // Range has to leave out its upper bound, or the index could land one past the end.
    return names[static_cast<size_t>(random.Range(0, static_cast<int>(names.size())))];
}

} // namespace game
