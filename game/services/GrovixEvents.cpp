/*
 * Builds the JSON parameters of the game's analytics events and passes them to the runtime's
 * analytics service. The named event methods go through the two-argument Send, which adds the
 * current level, and on to the three-argument one, which does the logging. Transaction calls the
 * service directly, since it carries amounts instead of parameters. The service and the level are
 * looked up on each call, so nothing here has to be set up first.
 */
#include "game/services/GrovixEvents.h"

#include "engine/core/Runtime.h"
#include "engine/services/Analytics.h"
#include "game/core/GameManager.h"

namespace game {
namespace {

engine::Analytics* Service() {
    engine::Runtime* runtime = engine::Runtime::Current();
    return runtime ? runtime->GetService<engine::Analytics>() : nullptr;
}

// Takes the opponent's points before the field "opponent_fg", the reverse of the user's pair. All
// four are int, so the compiler does not catch a swap: (5, 12, 9, 4) means user_fg 5, user_pts 12,
// opponent_pts 9, opponent_fg 4.
nlohmann::json MatchResult(int userFg, int userPts, int opponentPts, int opponentFg) {
    return {{"user_fg", userFg}, {"user_pts", userPts}, {"opponent_fg", opponentFg}, {"opponent_pts", opponentPts}};
}

} // namespace

int GrovixEvents::CurrentLevel() { return GameManager::Instance ? GameManager::Instance->GetLevel() : 0; }

void GrovixEvents::Send(std::string_view name, int level, const nlohmann::json& params) {
    if (engine::Analytics* analytics = Service()) analytics->LogEvent(name, level, params);
}

void GrovixEvents::Send(std::string_view name, const nlohmann::json& params) { Send(name, CurrentLevel(), params); }

void GrovixEvents::Transaction(std::string_view type, long long amount, long long finalAmount,
                               std::string_view source) {
    if (engine::Analytics* analytics = Service())
        analytics->Transaction(type, CurrentLevel(), amount, finalAmount, source);
}

void GrovixEvents::UpgradeButtonPressed(const std::string& category, const std::string& level, int remainingMoney) {
    Send("upgrade_button_pressed",
         {{"upgrade_category", category}, {"upgrade_level", level}, {"remaining_money", remainingMoney}});
}

// With no parameters given, the default argument is a JSON null, not an empty object.
void GrovixEvents::ShootOnExhausted() { Send("shoot_on_exhausted"); }

void GrovixEvents::MatchButtonPressed() {
    // Calling an empty std::function throws, hence the test; without a source the event is still
    // sent, with zeros.
    MatchButtonPressed(MatchButtonStatsSource ? MatchButtonStatsSource() : MatchButtonStats{});
}

void GrovixEvents::MatchButtonPressed(const MatchButtonStats& stats) {
    Send("match_button_pressed", {{"opponent_accuracy", stats.opponentAccuracy},
                                  {"opponent_stamina", stats.opponentStamina},
                                  {"user_stamina", stats.userStamina},
                                  {"user_accuracy", stats.userAccuracy}});
}

void GrovixEvents::MatchFail(int userFg, int userPts, int opponentPts, int opponentFg) {
    Send("match_fail", MatchResult(userFg, userPts, opponentPts, opponentFg));
}

void GrovixEvents::MatchSuccess(int userFg, int userPts, int opponentPts, int opponentFg) {
    Send("match_success", MatchResult(userFg, userPts, opponentPts, opponentFg));
}

void GrovixEvents::MatchTimeButtonPressed() { Send("matchTime_button_pressed"); }

void GrovixEvents::TrainingBasketAmount(int total) { Send("training_basket_amount", {{"basket_amount", total}}); }

void GrovixEvents::PerfectShotAmount(int count) { Send("perfect_shot_amount", {{"perfect_basket_amount", count}}); }

} // namespace game
