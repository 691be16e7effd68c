#pragma once
// One rewarded video asked for by a screen. The ad service keeps a request's callbacks until
// the next request and may report a result more than once (a tap during the closing fade, a
// late "Finished" after a close); this wrapper lets each request end at most once, so a
// Finished pays once and a Failed, Skipped or not-ready one never pays.
#include <cstdint>
#include <functional>
#include <memory>

namespace game {

// TEMPORARY until the ad service's header lands.
enum class RewardType : int32_t {
    None = 0, ExtraLife = 1, SpecialCall = 2, IncomeUpgrade = 3, StaminaUpgrade = 4, AccuracyUpgrade = 5,
    Upgrader = 6, DynamicBar = 7, SecondChance = 8, TeamSelectionLeftTeam = 9, TeamSelectionRightTeam = 10,
    HalfTimeStaminaBooster = 11, HalfTimeAccuracyBooster = 12, ChallengeIntro = 13, StaminaBoost = 14,
    AccuracyBoost = 15, ChallengeTryAgain = 16,
};

struct RewardedCallbacks {
    std::function<void()> onStart;
    std::function<void()> onNotReady; // also run when the service refuses the request
    std::function<void()> onFailed;
    std::function<void()> onSkipped;
    std::function<void()> onSuccess; // pays: runs at most once per request
};

// TEMPORARY until the ad service lands.
void DisplayInterstitialAd();

class RewardedRequest {
public:
    RewardedRequest() = default;
    RewardedRequest(const RewardedRequest&) = delete;
    RewardedRequest& operator=(const RewardedRequest&) = delete;
    ~RewardedRequest() { Cancel(); } // a destroyed screen hears nothing more

    // Asks for the video; a new request cancels what is left of the previous one of this owner.
    void Display(RewardType type, RewardedCallbacks callbacks);
    // Drops the pending request's outcomes (the screen was left).
    void Cancel();
    bool IsPending() const { return _pending && !*_pending; }

private:
    std::shared_ptr<bool> _pending; // true once the current request has ended
};

} // namespace game
