#pragma once
// The user's lifetime match points in the preference store.
namespace game {

class UserTotalPointDataStore {
public:
    static constexpr const char* TOTAL_PTS_PREF_KEY = "TotalPts";
    static int GetTotalPts();
    static void Add3PointToTotalPts(); // always 3, whatever the zone's points per basket
};

} // namespace game
