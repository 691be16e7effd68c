#pragma once
// One rewarded video asked for by a screen, through the ad front door (AdUtility). Each request
// ends at most once, whatever reaches it later (a second result, a result after the screen
// asked again or was left or destroyed): a Finished pays once and a Failed, Skipped or
// not-ready one never pays.
#include "game/ads/RewardType.h"

#include <functional>
#include <memory>

namespace game {

struct RewardedCallbacks {
    std::function<void()> onStart;
    std::function<void()> onNotReady; // also run when the service refuses the request
    std::function<void()> onFailed;
    std::function<void()> onSkipped;
    std::function<void()> onSuccess; // pays: runs at most once per request
};

// An interstitial through the ad policy (which decides whether one may show now).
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

private:
    std::shared_ptr<bool> _pending; // true once the current request has ended
};

} // namespace game
