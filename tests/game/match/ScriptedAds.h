#pragma once
// An ad service whose rewarded videos end as the test says: at once (Finished, Skipped, Failed)
// or held open until the test ends them, which lets a test report a result twice or tap while
// a video is up. It never shows banners or interstitials.
#include "engine/services/AdService.h"

#include <optional>

namespace matchtest {

class ScriptedAds : public engine::AdService {
public:
    bool available = true;                                   // a video is loaded
    std::optional<engine::RewardedAdResult> nextResult = engine::RewardedAdResult::Finished; // none: held open
    int shown = 0;

    void Initialize(const engine::AdPlacements&) override { _initialized = true; }
    bool IsInitialized() const override { return _initialized; }
    void LoadBanner() override { BannerFailed.Invoke(); }
    void ShowBanner() override {}
    void HideBanner() override {}
    bool IsInterstitialReady() const override { return false; }
    void ShowInterstitial() override {}
    bool IsRewardedAvailable() const override { return available; }
    void ShowRewarded() override {
        ++shown;
        RewardedOpened.Invoke();
        if (nextResult) End(*nextResult);
    }
    // Ends the video that is up (or reports once more for one already ended).
    void End(engine::RewardedAdResult result) {
        RewardedResult.Invoke(result);
        RewardedClosed.Invoke();
    }
    const char* RevenueSource() const override { return "scripted"; }
    const char* AdPlatform() const override { return "scripted"; }

private:
    bool _initialized = false;
};

// The four ways a rewarded request can go; only the first pays.
struct VideoOutcome {
    const char* name;
    bool available;
    engine::RewardedAdResult result;
    bool finished;

    // A service that answers this way.
    void Script(ScriptedAds& ads) const {
        ads.available = available;
        ads.nextResult = result;
    }
};

inline const VideoOutcome VIDEO_OUTCOMES[] = {
    {"finished", true, engine::RewardedAdResult::Finished, true},
    {"skipped", true, engine::RewardedAdResult::Skipped, false},
    {"failed", true, engine::RewardedAdResult::Failed, false},
    {"not ready", false, engine::RewardedAdResult::Failed, false},
};

} // namespace matchtest
