#pragma once
// The desktop's ad service: house ads for the game itself, drawn over it with the UI toolkit.
// A banner along the bottom; a full-screen interstitial whose close button appears after a
// countdown; a rewarded video with a countdown, a progress bar and a skip button (Skipped),
// which pays when it runs to its end (Finished). Loads take `delay` seconds and succeed with
// the chance `fill`; a shown ad breaks off with the chance `fail`. Time is the runtime's
// unscaled frame time, so headless runs play ads in simulated time. While a full-screen ad is
// up the game's time stands still, as a phone pauses a game behind an ad.
#include "engine/services/AdService.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string_view>

namespace engine {

class Button;
class GameObject;
class Image;
class Runtime;
class TextElement;

struct AdSettings {
    float fill = 1.0f;      // chance that a load brings an ad
    float delay = 1.0f;     // seconds a load takes
    float fail = 0.0f;      // chance that a shown full-screen ad breaks off
    float video = 15.0f;    // seconds of a rewarded video
    float close = 5.0f;     // seconds before an interstitial can be closed
    float retry = 5.0f;     // seconds before a failed load is tried again
    bool autoclose = false; // close interstitials as soon as they allow it (no player to do it)
    uint64_t seed = 1;
};

// "fill=0.8,delay=1,fail=0.1,video=15,close=5,retry=5,autoclose=1" on top of `base`; throws
// std::invalid_argument naming the bad entry.
AdSettings ParseAdSettings(std::string_view text, AdSettings base = {});

class InGameAds : public AdService {
public:
    enum class Showing { None, Interstitial, Rewarded };
    static constexpr float BANNER_HEIGHT = 120.0f; // reference units of the 1080 x 1920 screen
    static constexpr float BREAK_OFF_AFTER = 1.0f; // seconds into an ad that fails

    InGameAds(Runtime& runtime, AdSettings settings);
    ~InGameAds() override;

    void Initialize(const AdPlacements& placements) override;
    bool IsInitialized() const override { return _initialized; }
    void LoadBanner() override;
    void ShowBanner() override;
    void HideBanner() override;
    bool IsInterstitialReady() const override;
    void ShowInterstitial() override;
    bool IsRewardedAvailable() const override;
    void ShowRewarded() override;
    const char* RevenueSource() const override { return "dribblon_house_ads"; }
    const char* AdPlatform() const override { return "Dribblon Desktop"; }

    const AdSettings& Settings() const { return _settings; }
    void SetSettings(const AdSettings& settings) { _settings = settings; }

    // What is on screen, for the player's pointer, the bot and tests.
    Showing Current() const { return _showing; }
    bool BannerShown() const;
    GameObject* BannerStrip() const { return _bannerStrip.lock().get(); }
    Button* CloseButton() const; // the interstitial's, once it may be closed
    Button* SkipButton() const;  // the rewarded video's
    float ShownSeconds() const { return _shownSeconds; }

    // Advances loads and the ad on screen; called each frame by the service's clock object.
    void Tick(float seconds);

private:
    struct Load {
        enum class State { Idle, Loading, Ready, Waiting } state = State::Idle;
        float seconds = 0.0f; // left in Loading or Waiting
    };
    struct Overlay;

    void EnsureClock();
    void StartLoad(Load& load);
    // True when a load finished this tick; `loaded` tells how.
    bool Advance(Load& load, float seconds, bool& loaded);
    void OpenFullScreen(Showing what);
    GameObject& BuildFullScreen(bool rewarded);
    void AddVideoControls(GameObject& canvas);
    void AddCloseButton(GameObject& canvas);
    void TickFullScreen(float seconds);
    void CloseInterstitial();
    void EndRewarded(RewardedAdResult result);
    void EndFullScreen();
    void Impression(AdFormat format);
    void BuildBanner();

    Runtime& _runtime;
    AdSettings _settings;
    std::mt19937_64 _random;
    bool _initialized = false;
    bool _initPending = false;
    Load _banner, _interstitial, _rewarded;
    bool _bannerLoaded = false;
    bool _bannerWanted = false;
    Showing _showing = Showing::None;
    float _shownSeconds = 0.0f;
    float _breakOffAt = -1.0f; // seconds into the shown ad; negative: it plays out
    float _savedTimeScale = 1.0f;
    std::unique_ptr<Overlay> _overlay;
    std::weak_ptr<GameObject> _bannerCanvas;
    std::weak_ptr<GameObject> _bannerStrip;
    std::weak_ptr<GameObject> _clock;
};

} // namespace engine
