/*
 * Decides when banner, interstitial and rewarded ads may show, asks the ad service for them and
 * reports what happened. Static entry points reach the one live manager through Instance and
 * combine remote rules, the player's level and the SDK state before calling the service. The
 * service answers through events connected in Start, whose handlers update the shared state: the
 * SDK and banner flags, the pending reward type, the mute flag and the time of the last ad. A
 * rewarded request stays pending until its result event arrives, and that result is then passed to
 * the listeners of OnRewardedAdCallback.
 */
#include "game/ads/AdManager.h"

#include "engine/core/Runtime.h"
#include "engine/services/AdService.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "engine/services/RemoteConfig.h"
#include "engine/services/SocialNetwork.h"
#include "engine/tween/TweenSystem.h"
#include "game/ads/BannerController.h"
#include "game/core/GameManager.h"
#include "game/services/GameConstants.h"
#include "game/services/GrovixEvents.h"
#include "game/ui/CanvasContainerResizer.h"
#include "game/ui/SoundManager.h"

namespace game {
namespace {

const char* const TAG = "[AD]: ";

// The remote rules, read by name on every check so a refreshed configuration applies at once.
engine::RemoteConfig* Remote() {
    engine::Runtime* runtime = engine::Runtime::Current();
    return runtime ? runtime->GetService<engine::RemoteConfig>() : nullptr;
}

// Common path for typed remote values: the fallback is used both when there is no configuration
// service and when the stored value cannot be read as the asked type, so one bad value does not
// stop an ad check.
template <typename T, typename Read>
T RemoteValue(std::string_view name, T fallback, Read read) {
    engine::RemoteConfig* remote = Remote();
    if (!remote) return fallback;
    try {
        return read(*remote, name, fallback);
    } catch (const engine::RemoteConfigError&) {
        engine::Log::Error(std::string(TAG) + "remote value " + std::string(name) + " is not valid; using its default");
        return fallback;
    }
}

bool RemoteBool(std::string_view name, bool fallback) {
    return RemoteValue(name, fallback, [](engine::RemoteConfig& r, std::string_view n, bool d) { return r.GetBool(n, d); });
}

int RemoteInt(std::string_view name, int fallback) {
    return RemoteValue(name, fallback, [](engine::RemoteConfig& r, std::string_view n, int d) { return r.GetInt(n, d); });
}

std::string RemoteText(std::string_view name, std::string_view fallback) {
    engine::RemoteConfig* remote = Remote();
    return remote ? remote->GetString(name, fallback) : std::string(fallback);
}

void LogRequirements(bool master, bool level, bool remoteEnabled) {
    auto text = [](bool b) { return b ? "True" : "False"; };
    engine::Log::Info(std::string(TAG) + "Ad requirements: master:" + text(master) + ", level:" + text(level) +
                      ", remote_enabled:" + text(remoteEnabled));
}

void SocialAppEvent(std::string_view name, const nlohmann::json& params) {
    engine::Runtime* runtime = engine::Runtime::Current();
    if (auto* social = runtime ? runtime->GetService<engine::SocialNetwork>() : nullptr)
        social->LogAppEvent(name, 1.0f, params);
}

} // namespace

// Without a game manager the level counts as 0, which still passes a first-level rule left at its
// default of 0.
int AdManager::CurrentLevel() { return GameManager::Instance ? GameManager::Instance->GetLevel() : 0; }

// Only the first manager takes Instance. A later one returns before it touches shared state or
// initializes the SDK, and its Start returns early for the same reason.
void AdManager::Awake() {
    if (Instance && Instance.Get() != this) {
        engine::Log::Warning(std::string(TAG) + "a second ad manager is ignored");
        return;
    }
    Instance = this;
    NoAdsActive = false;
    // Interstitial spacing counts from here until an ad is watched. With the default 30 seconds
    // and a start at 4.0, none can show until the clock is past 34.0.
    _lastAdDisplayedAt = Now();
    engine::Log::Info(std::string(TAG) + "starting the ad manager");
    if (engine::AdService* service = Service())
        service->Initialize({GameConstants::MediationSdkKey, GameConstants::GetCredential(GameConstants::AdType::Rewarded),
                             GameConstants::GetCredential(GameConstants::AdType::Banner),
                             GameConstants::GetCredential(GameConstants::AdType::Interstitial)});
}

void AdManager::Start() {
    if (Instance.Get() != this) return;
    engine::AdService* service = Service();
    if (!service) {
        engine::Log::Info(std::string(TAG) + "no ad service; every ad reads as not ready");
        return;
    }
    // Each handler is tied to this object twice: the connection is kept in _connections so
    // OnDestroy can drop it, and the weak reference is checked before the raw this is used, in
    // case a call still comes after the object is gone.
    auto on = [this](engine::Event<>& event, void (AdManager::*handler)()) {
        _connections.push_back(event.Connect([self = WeakSelf(), this, handler] {
            if (!self.expired()) (this->*handler)();
        }));
    };
    on(service->RewardedOpened, &AdManager::OnRewardedVideoAdOpenedEvent);
    on(service->RewardedClosed, &AdManager::OnRewardedVideoAdClosedEvent);
    on(service->SdkInitialized, &AdManager::OnPellixAdsSdkInitializedEvent);
    on(service->BannerLoaded, &AdManager::OnPellixAdsAdLoadedEvent);
    on(service->BannerFailed, &AdManager::OnPellixAdsAdFailedEvent);
    on(service->InterstitialClosed, &AdManager::OnInterstitialAdClosedEvent);
    on(service->InterstitialOpened, &AdManager::OnInterstitialAdOpenedEvent);
    _connections.push_back(service->RewardedResult.Connect([self = WeakSelf(), this](RewardedAdResult result) {
        if (!self.expired()) RewardedAdResultCallback(result);
    }));
    _connections.push_back(service->ImpressionPaid.Connect([self = WeakSelf(), this](const engine::AdImpression& ad) {
        if (self.expired()) return;
        // These names go out as the ad_format of the revenue reports, so an interstitial is
        // reported as "Fullscreen". A format that is neither interstitial nor rewarded is named
        // "Banner".
        const char* format = ad.format == engine::AdFormat::Interstitial ? "Fullscreen"
                             : ad.format == engine::AdFormat::Rewarded  ? "Rewarded Video"
                                                                         : "Banner";
        OnImpressionTrackedEvent(ad, format);
    }));
    // The delayed call is not held in _connections, so clearing them does not cancel it; the weak
    // reference is what stops it after destruction.
    if (m_bannerLoadOnOpen() && m_bannerIsActive())
        engine::TweenSystem::Of(GetRuntime()).DelayedCall(BANNER_LOAD_ON_OPEN_DELAY, [self = WeakSelf()] {
            if (!self.expired()) DisplayBanner();
        }, false);
}

void AdManager::OnDestroy() {
    _connections.clear();
    // Destroyed while an ad is open, the manager no longer hears the closed event, so the sound
    // has to be restored here.
    if (_muted) Mute(false);
    // An ignored second manager must not clear the Instance of the active one.
    if (Instance.Get() == this) Instance = nullptr;
}

engine::AdService* AdManager::Service() const { return GetRuntime().GetService<engine::AdService>(); }

double AdManager::Now() const { return GetRuntime().GetTime().RealtimeSinceStartup(); }

bool AdManager::BannerLoaded() { return Instance && Instance->_bannerLoaded; }

RewardType AdManager::CurrentRequestRewardedType() {
    return Instance ? Instance->_currentRequestRewardedType : RewardType::None;
}

bool AdManager::IsAdSdkInitialized() { return Instance && Instance->_isInitialized; }

// Defaults to true, so ads stay allowed when no remote configuration can be read.
bool AdManager::GetMasterCheck() { return RemoteBool("enable_ads", true); }

void AdManager::UpdateAdWatchDate() {
    if (Instance) Instance->_lastAdDisplayedAt = Instance->Now();
}

// Changes only the game's own layout, the canvas scales and the banner container; callers tell the
// ad service separately. Either object may be absent from the scene.
void AdManager::SetBannerShown(bool shown) {
    if (auto* resizer = CanvasContainerResizerManager::Instance.Get()) resizer->UpdateCanvasScales(shown);
    if (auto* banner = BannerController::Instance.Get()) shown ? banner->Show() : banner->Hide();
}

void AdManager::Mute(bool mute) {
    // Recorded even without a sound manager, because OnDestroy relies on it to know whether a mute
    // is outstanding.
    _muted = mute;
    if (auto* sound = SoundManager::Instance.Get()) mute ? sound->MuteAudios() : sound->UnmuteAudios();
}

// Banner

bool AdManager::ShouldDisplayBanner() {
    const bool master = GetMasterCheck();
    const bool level = CurrentLevel() >= RemoteInt("first_banner_level", 0);
    // Unlike the interstitial and rewarded switches, this one defaults to false: without a remote
    // value no banner is allowed.
    const bool enabled = RemoteBool("enable_banner", false);
    LogRequirements(master, level, enabled);
    if (GameConstants::IsChineseBuild) return false;
    return IsAdSdkInitialized() && level && master && enabled && !NoAdsActive;
}

bool AdManager::IsBannerReady() { return ShouldDisplayBanner(); }

// May take two passes. When the rules allow a banner but none is loaded, this only starts a load;
// the loaded event then calls it again with _bannerLoaded set, and that pass shows it. When a rule
// refuses, a banner already on screen is hidden.
void AdManager::DisplayBanner() {
    engine::Log::Info(std::string(TAG) + "calling DisplayBanner method");
    AdManager* self = Instance;
    engine::AdService* service = self ? self->Service() : nullptr;
    if (!service || GameConstants::IsChineseBuild || NoAdsActive || !GetMasterCheck() || !IsBannerReady()) {
        HideBanner();
        return;
    }
    if (!self->_bannerLoaded) {
        service->LoadBanner();
        return;
    }
    self->SetBannerShown(true);
    service->ShowBanner();
}

// Shows the banner without asking the level, remote or no-ads rules; it requires only an
// initialized SDK.
void AdManager::ShowBanner() {
    AdManager* self = Instance;
    if (!self || !self->_isInitialized) return;
    self->SetBannerShown(true);
    if (engine::AdService* service = self->Service()) service->ShowBanner();
}

void AdManager::HideBanner() {
    AdManager* self = Instance;
    if (!self || !self->_isInitialized) return;
    self->SetBannerShown(false);
    if (engine::AdService* service = self->Service()) service->HideBanner();
}

void AdManager::OnPellixAdsSdkInitializedEvent() {
    // Set before DisplayBanner, whose readiness check would otherwise refuse and hide the banner.
    _isInitialized = true;
    if (m_bannerLoadOnInit() && m_bannerIsActive()) DisplayBanner();
}

void AdManager::OnPellixAdsAdLoadedEvent() {
    if (!m_bannerIsActive()) return;
    // Must be true before DisplayBanner runs, or that call would request another load instead of
    // showing this banner.
    _bannerLoaded = true;
    SetBannerShown(true);
    DisplayBanner();
}

void AdManager::OnPellixAdsAdFailedEvent() {
    // Gives the banner's space back to the layout. With the flag cleared, the next permitted
    // DisplayBanner asks for a new load.
    SetBannerShown(false);
    _bannerLoaded = false;
}

// Interstitial

bool AdManager::ShouldDisplayInterstitial(bool isBeforeIncrementingLevel) {
    // The rule applies to the level just finished. After the increment that is one less than the
    // current level: with a first level of 5, a current level of 5 gives 4 and is refused, while
    // before the increment it gives 5 and passes. At level 0 the result of -1 is raised to 0.
    int level = CurrentLevel() - (isBeforeIncrementingLevel ? 0 : 1);
    if (level < 0) level = 0;
    const bool master = GetMasterCheck();
    const bool levelOk = level >= RemoteInt("first_interstitial_level", 0);
    const bool enabled = RemoteBool("enable_interstitials", true);
    LogRequirements(master, levelOk, enabled);
    // Has to come before the spacing test: an initialized SDK implies that Instance is set, and
    // the last line uses it unchecked.
    if (NoAdsActive || !IsAdSdkInitialized()) return false;
    const double spacing = RemoteInt("interstitial_frequency_seconds", 30);
    // The comparison is strict. With a last ad at 100.0 and a spacing of 30, an interstitial is
    // refused at 130.0 and allowed just after it.
    return master && enabled && levelOk && Instance->Now() > Instance->_lastAdDisplayedAt + spacing;
}

bool AdManager::IsInterstitialReady(bool isBeforeIncrementingLevel) {
    engine::AdService* service = Instance ? Instance->Service() : nullptr;
    // The service is asked first, so the rules are evaluated and logged only when an ad is ready
    // to show.
    return IsAdSdkInitialized() && service && service->IsInterstitialReady() &&
           ShouldDisplayInterstitial(isBeforeIncrementingLevel);
}

void AdManager::DisplayInterstitial() {
    engine::Log::Info(std::string(TAG) + "calling DisplayInterstitial method");
    // Passes false, so the level rule uses the current level minus one. A true answer also means
    // that Instance and its service exist, which the last line depends on.
    if (!IsInterstitialReady(false)) return;
    const int level = CurrentLevel();
    GrovixEvents::Send("int_ad_impression", level, {});
    SocialAppEvent("int_ad_impression", {{"level", level}});
    Instance->Service()->ShowInterstitial();
}

void AdManager::OnInterstitialAdOpenedEvent() {
    engine::Log::Info(std::string(TAG) + "interstitial displayed!");
    Mute(true);
}

void AdManager::OnInterstitialAdClosedEvent() {
    engine::Log::Info(std::string(TAG) + "interstitial closed!");
    // Spacing restarts when the ad closes, not when it opens, so the time spent watching does not
    // count towards it.
    UpdateAdWatchDate();
    Mute(false);
}

// Rewarded

bool AdManager::ShouldDisplayRewarded() {
    const bool master = GetMasterCheck();
    const bool level = CurrentLevel() >= RemoteInt("first_rewarded_level", 0);
    const bool enabled = RemoteBool("enable_rewarded", true);
    LogRequirements(master, level, enabled);
    // NoAdsActive is not part of this test, so rewarded videos stay available when banners and
    // interstitials are turned off by it.
    return IsAdSdkInitialized() && master && level && enabled;
}

bool AdManager::IsRewardedReady() {
    engine::AdService* service = Instance ? Instance->Service() : nullptr;
    return IsAdSdkInitialized() && service && service->IsRewardedAvailable() && ShouldDisplayRewarded();
}

void AdManager::DisplayRewarded(RewardType type) {
    engine::Log::Info(std::string(TAG) + "calling DisplayRewarded method");
    AdManager* self = Instance;
    engine::AdService* service = self ? self->Service() : nullptr;
    if (!service) {
        // Nothing can answer: report the failure rather than leave the requester waiting.
        OnRewardedAdCallback.Invoke(type, RewardedAdResult::Failed);
        return;
    }
    if (self->_currentRequestRewardedType != RewardType::None) {
        // One video at a time: a second request (the debug console's skips the readiness
        // check) must not take over the result the first requester waits for.
        engine::Log::Warning(std::string(TAG) + "a rewarded video is already showing; request dropped");
        return;
    }
    // Set before ShowRewarded so that a result delivered during that call already finds its type.
    // It also marks the manager as busy until RewardedAdResultCallback clears it.
    self->_currentRequestRewardedType = type;
    const int level = CurrentLevel();
    GrovixEvents::Send("rw_ad_impression", level, {});
    SocialAppEvent("rw_ad_impression", {{"level", level}, {"type", ToString(type)}});
    service->ShowRewarded();
}

void AdManager::OnRewardedVideoAdOpenedEvent() {
    engine::Log::Info(std::string(TAG) + "rewarded opened!");
    Mute(true);
}

// Only the sound is restored here. The request stays pending, because the outcome comes through
// the separate result event.
void AdManager::OnRewardedVideoAdClosedEvent() {
    engine::Log::Info(std::string(TAG) + "rewarded closed!");
    Mute(false);
}

void AdManager::RewardedAdResultCallback(RewardedAdResult result) {
    // Copied first, since the member is reset before the listeners are called with this type.
    const RewardType type = _currentRequestRewardedType;
    const std::string typeName(ToString(type));
    const int level = CurrentLevel();
    std::string name;
    switch (result) {
    case RewardedAdResult::Failed: name = "rw_ad_failed"; ++_counts.rewardedFailed; break;
    case RewardedAdResult::Skipped: name = "rw_ad_skipped"; ++_counts.rewardedSkipped; break;
    case RewardedAdResult::Finished:
        name = "rw_ad_finished";
        ++_counts.rewardedFinished;
        // By default a finished video also restarts the interstitial spacing. The text is compared
        // exactly, so a remote value other than "false" leaves the spacing as it was; failed and
        // skipped videos do not touch it.
        if (RemoteText("reset_rewarded_interstitial_counter", "false") == "false") UpdateAdWatchDate();
        break;
    }
    // The name stays empty for a result outside the three cases, which is then not reported but
    // still clears the request and reaches the listeners.
    if (!name.empty()) {
        SocialAppEvent(name, {{"level", level}, {"type", typeName}});
        GrovixEvents::Send(name, level, {{"rewarded_type", typeName}});
        SendRewardedTypeEvent(name, typeName, level);
        engine::Log::Info(std::string(TAG) + "rewarded result: " + engine::ToString(result));
    }
    // Cleared before the listeners run, so a listener that asks for the next video keeps its type.
    _currentRequestRewardedType = RewardType::None;
    OnRewardedAdCallback.Invoke(type, result);
}

// Puts the reward type into the event name itself: "rw_ad_skipped" becomes "rw_ad_skipped_"
// followed by the type's name.
void AdManager::SendRewardedTypeEvent(const std::string& name, std::string_view rewardedType, int level) {
    GrovixEvents::Send(name + "_" + std::string(rewardedType), level, {});
}

// Counts the impression by format, then reports its revenue to attribution, if that service
// exists, and to the event service. A missing ad service leaves the source and platform texts
// empty and does not stop the report.
void AdManager::OnImpressionTrackedEvent(const engine::AdImpression& impression, std::string_view adFormat) {
    switch (impression.format) {
    case engine::AdFormat::Banner: ++_counts.bannerShown; break;
    case engine::AdFormat::Interstitial: ++_counts.interstitialShown; break;
    case engine::AdFormat::Rewarded: ++_counts.rewardedShown; break;
    }
    engine::Runtime& runtime = GetRuntime();
    engine::AdService* service = Service();
    if (auto* attribution = runtime.GetService<engine::Attribution>())
        attribution->TrackAdRevenue({.source = service ? service->RevenueSource() : "",
                                     .revenue = impression.revenue,
                                     .currency = impression.currency,
                                     .networkName = impression.networkName,
                                     .adUnitId = impression.adUnitId,
                                     .placement = impression.placement,
                                     .callbackParameters = {{"ad_format", std::string(adFormat)}}});
    const nlohmann::json params = {{"ad_platform", service ? service->AdPlatform() : ""},
                                   {"ad_source", impression.networkName},
                                   {"ad_unit_name", impression.adUnitId},
                                   {"ad_format", adFormat},
                                   {"value", impression.revenue},
                                   {"currency", impression.currency}};
    const int level = CurrentLevel();
    GrovixEvents::Send("ad_impression", level, params);
    // The same data goes out under a second event name, so a change to params affects both events.
    GrovixEvents::Send("custom_ad_impression", level, params);
}

} // namespace game
