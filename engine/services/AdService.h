#pragma once
// The publisher's ad manager on top of the mediation service, as the game's ad policy uses it:
// it loads and shows a banner, interstitials and rewarded videos and reports what happened
// through the events below, always on the main thread. A shown full-screen ad always raises
// its closed event after its opened one, also when it fails, so whoever mutes on open can
// rely on unmuting on close. The desktop one draws the ads over the game (engine/platform).
#include "engine/core/Event.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class RewardedAdResult : int32_t {
    Failed = 0,   // the video could not be shown or broke off
    Skipped = 1,  // the viewer closed it before its end
    Finished = 2, // watched to the end: the reward is earned
};
const char* ToString(RewardedAdResult result);

enum class AdFormat : int32_t { Banner = 0, Interstitial = 1, Rewarded = 2 };
const char* ToString(AdFormat format);

// The ad-unit ids the service is started with (the publisher's keys; never logged).
struct AdPlacements {
    std::string sdkKey;
    std::vector<std::string> rewarded;
    std::vector<std::string> banner;
    std::vector<std::string> interstitial;
};

// One paid impression, as the mediation service reports ad revenue.
struct AdImpression {
    AdFormat format = AdFormat::Banner;
    std::string adUnitId;
    std::string networkName;
    std::string placement;
    double revenue = 0.0; // in Currency
    std::string currency = "USD";
};

class AdService {
public:
    virtual ~AdService() = default;

    // Starts loading; SdkInitialized follows once the service is up.
    virtual void Initialize(const AdPlacements& placements) = 0;
    virtual bool IsInitialized() const = 0;

    virtual void LoadBanner() = 0; // answers with BannerLoaded or BannerFailed
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;

    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0; // ignored unless ready

    virtual bool IsRewardedAvailable() const = 0;
    // Opened, then RewardedResult, then closed; a video that is not available fails at once.
    virtual void ShowRewarded() = 0;

    // Identifies the mediation service in revenue reports.
    virtual const char* RevenueSource() const = 0;
    virtual const char* AdPlatform() const = 0;

    Event<> SdkInitialized;
    Event<> BannerLoaded;
    Event<> BannerFailed;
    Event<> InterstitialOpened;
    Event<> InterstitialClosed;
    Event<> RewardedOpened;
    Event<> RewardedClosed;
    Event<RewardedAdResult> RewardedResult;
    Event<const AdImpression&> ImpressionPaid;
};

} // namespace engine
