/*
 * Wraps the callbacks of a rewarded video so that one shared flag decides whether they may still
 * run. Display creates a fresh flag for each request, and an outcome or Cancel sets it, silencing
 * whatever comes later.
 */
#include "game/economy/RewardedRequest.h"

#include "game/ads/AdUtility.h"

namespace game {
namespace {

// Runs `call` only while the request has not ended, and ends it when `ends` is set.
std::function<void()> Guarded(const std::shared_ptr<bool>& ended, std::function<void()> call, bool ends) {
    return [ended, call = std::move(call), ends] {
        if (*ended) return;
        // Set before the call, so an outcome arriving from inside it is already ignored.
        if (ends) *ended = true;
        if (call) call();
    };
}

} // namespace

void DisplayInterstitialAd() {
    if (AdUtility* ads = AdUtility::Instance) ads->DisplayInterstitial();
}

void RewardedRequest::Cancel() {
    // The wrapped callbacks hold their own copies of the pointer, so resetting it alone would not
    // silence them.
    if (_pending) *_pending = true;
    _pending.reset();
}

void RewardedRequest::Display(RewardType type, RewardedCallbacks callbacks) {
    Cancel();
    _pending = std::make_shared<bool>(false);
    RewardedCallbacks guarded{
        .onStart = Guarded(_pending, std::move(callbacks.onStart), false),
        .onNotReady = Guarded(_pending, std::move(callbacks.onNotReady), true),
        .onFailed = Guarded(_pending, std::move(callbacks.onFailed), true),
        .onSkipped = Guarded(_pending, std::move(callbacks.onSkipped), true),
        .onSuccess = Guarded(_pending, std::move(callbacks.onSuccess), true),
    };
    AdUtility* ads = AdUtility::Instance;
    // Goes through the guard, so this also ends the request.
    if (!ads) return guarded.onNotReady();
    ads->DisplayRewarded(type, guarded.onStart, guarded.onNotReady, guarded.onFailed, guarded.onSkipped,
                         guarded.onSuccess, nlohmann::json());
}

} // namespace game
