#pragma once
// The game's own analytics events, each sent with the game manager's current level
// (GetLevel(), 1-based; 0 before a game manager exists) to the runtime's analytics
// service. Without a service (a bare test runtime) they go nowhere.
//
// Callers hand in the numbers the events carry (the opponent's and the user's statistics,
// the money left): this folder sits below the subsystems that own them.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace game {

// What the match button's event reports of the two players.
struct MatchButtonStats {
    int opponentAccuracy = 0;
    int opponentStamina = 0;
    float userStamina = 0.0f;
    int userAccuracy = 0;
};

class GrovixEvents {
public:
    // Installed by the start-up component, which sees the players; empty: all zero.
    static inline std::function<MatchButtonStats()> MatchButtonStatsSource;

    static void UpgradeButtonPressed(const std::string& category, const std::string& level, int remainingMoney);
    static void ShootOnExhausted();
    static void MatchButtonPressed();
    static void MatchButtonPressed(const MatchButtonStats& stats);
    static void MatchFail(int userFg, int userPts, int opponentPts, int opponentFg);
    static void MatchSuccess(int userFg, int userPts, int opponentPts, int opponentFg);
    static void MatchTimeButtonPressed();
    static void TrainingBasketAmount(int total);
    static void PerfectShotAmount(int count);

    // Any other event of the game ("select_team", "RATE_POP_UP_SHOWN", the ad events).
    static void Send(std::string_view name, const nlohmann::json& params = {});
    static void Send(std::string_view name, int level, const nlohmann::json& params);
    // The currency's transaction ("Money", "Earn"); finalAmount is the balance after it.
    static void Transaction(std::string_view type, long long amount, long long finalAmount, std::string_view source);

    static int CurrentLevel();
};

} // namespace game
