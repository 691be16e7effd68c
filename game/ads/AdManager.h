#pragma once
// The game's ad policy around the runtime's ad service (engine::AdService): whether each
// format may be shown now (master switch, format switch, first level, interstitial
// spacing), muting while a full-screen ad runs, the ad analytics events, and handing a
// rewarded video's result back through OnRewardedAdCallback.
//
// The operations are static, as callers everywhere use them; the state lives on the one
// component in the scene, so a new scene (a test, a rebuilt run) starts clean. Without the
// component or the service every format answers "not ready".
#include "game/ads/RewardType.h"
#include "game/core/Singleton.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AdService;
struct AdImpression;
}

namespace game {

// What the run showed, for the summary: impressions by format and rewarded results.
struct AdCounts {
    int bannerShown = 0;
    int interstitialShown = 0;
    int rewardedShown = 0;
    int rewardedFinished = 0;
    int rewardedSkipped = 0;
    int rewardedFailed = 0;
    int rewardedNotReady = 0; // requests answered with "AD IS NOT READY"
};

class AdManager : public engine::Behaviour {
public:
    static inline SceneInstance<AdManager> Instance;

    // Banners and interstitials off (the debug console's "Remove Ads"); rewarded videos stay.
    static inline bool NoAdsActive = false;
    static inline engine::Event<RewardType, RewardedAdResult> OnRewardedAdCallback;

    // The versioned banner keys, read by whoever builds the manager (they live with the
    // remote configuration, above this folder); each is asked when it is needed.
    std::function<bool()> m_bannerLoadOnOpen = [] { return false; };
    std::function<bool()> m_bannerIsActive = [] { return true; };
    std::function<bool()> m_bannerLoadOnInit = [] { return true; };
    static constexpr float BANNER_LOAD_ON_OPEN_DELAY = 5.0f; // game seconds after start

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static bool BannerLoaded();
    // The level the ad rules read: 0 before the game manager exists.
    static int CurrentLevel();
    static RewardType CurrentRequestRewardedType();

    static void DisplayBanner();
    static void ShowBanner();
    static void HideBanner();
    static void DisplayInterstitial();
    static void DisplayRewarded(RewardType type);

    static bool IsInterstitialReady(bool isBeforeIncrementingLevel);
    static bool IsBannerReady();
    static bool IsRewardedReady();
    static bool ShouldDisplayInterstitial(bool isBeforeIncrementingLevel);
    static bool ShouldDisplayBanner();
    static bool ShouldDisplayRewarded();
    static bool GetMasterCheck();
    static void UpdateAdWatchDate();
    static bool IsAdSdkInitialized();
    static void SendRewardedTypeEvent(const std::string& name, std::string_view rewardedType, int level);
    static void ToggleAds() {}

    static AdCounts Counts() { return Instance ? Instance->_counts : AdCounts{}; }
    static void CountNotReady() {
        if (Instance) ++Instance->_counts.rewardedNotReady;
    }

    // Seconds on the runtime's real-time clock; the spacing counts from here.
    double LastAdDisplayedAt() const { return _lastAdDisplayedAt; }

    // The service's events.
    void OnPellixAdsAdLoadedEvent();
    void OnPellixAdsAdFailedEvent();
    void OnPellixAdsSdkInitializedEvent();
    void OnInterstitialAdOpenedEvent();
    void OnInterstitialAdClosedEvent();
    void OnRewardedVideoAdOpenedEvent();
    void OnRewardedVideoAdClosedEvent();
    void RewardedAdResultCallback(RewardedAdResult result);
    void OnImpressionTrackedEvent(const engine::AdImpression& impression, std::string_view adFormat);

private:
    engine::AdService* Service() const;
    double Now() const;
    void SetBannerShown(bool shown);
    void Mute(bool mute);

    bool _bannerLoaded = false;
    bool _isInitialized = false;
    bool _muted = false;
    double _lastAdDisplayedAt = 0.0;
    RewardType _currentRequestRewardedType = RewardType::None;
    AdCounts _counts;
    std::vector<engine::Connection> _connections;
};

} // namespace game
