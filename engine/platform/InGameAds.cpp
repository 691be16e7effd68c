/*
 * Runs simulated ads as small state machines stepped by Tick, which a scene object calls with the
 * frame's seconds. Initialize only marks a pending start; the next Tick announces it and starts
 * both full-screen loads, while a banner load waits for LoadBanner. Showing a full-screen ad uses
 * up its load, stops the game's time scale and builds an overlay. TickFullScreen then moves the ad
 * along until it is closed, skipped, finished or broken off, and each of these goes through
 * EndFullScreen and starts a fresh load. Scene objects are held through weak handles, as a scene
 * can go before the service does.
 */
#include "engine/platform/InGameAds.h"

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "engine/platform/OverlayUi.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

using overlay::GOLD;
using overlay::INK;
using overlay::WHITE;
constexpr glm::vec4 GREY{0.62f, 0.65f, 0.72f, 1.0f};
constexpr glm::vec4 GREEN{0.18f, 0.72f, 0.36f, 1.0f};

// Above every game screen and the banner, below the native-dialog stand-ins.
constexpr int FULL_SCREEN_SORT_ORDER = 80;
constexpr int BANNER_SORT_ORDER = 40;
constexpr float PROGRESS_WIDTH = 900.0f;

// Drives the service from the scene: the service outlives scenes, the clock goes with its scene.
class InGameAdsClock : public Component {
public:
    // Not owned; the service's destructor sets it to null, so a clock that outlives the service
    // stops ticking it.
    InGameAds* owner = nullptr;
    void Update() override {
        // Unscaled time is essential: a full-screen ad sets the time scale to 0, and with scaled
        // time its own countdown would never move.
        if (owner) owner->Tick(GetRuntime().GetTime().UnscaledDeltaTime());
    }
};

// Accepts the text only if the whole of it is a number in range, so "5s" is refused although it
// starts with one. The finite check matters because from_chars reads "nan", and NaN would slip
// through both range comparisons.
float ParseSeconds(std::string_view key, std::string_view text, float low, float high) {
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < low || value > high)
        throw std::invalid_argument("--ads " + std::string(key) + " expects a number from " + std::to_string(low) +
                                    " to " + std::to_string(high) + ", got '" + std::string(text) + "'");
    return value;
}

// Game screens scale in Expand mode; the banner must match them to line up with the room they make.
GameObject& AdCanvas(Scene& scene, const std::string& name, int sortOrder) {
    GameObject& canvas = overlay::Canvas(scene, name, sortOrder);
    canvas.GetComponent<CanvasScaler>()->m_screenMatchMode = ScreenMatchMode::Expand;
    return canvas;
}

} // namespace

// Cuts one entry off the front per pass: "fill=0.8,delay=1" gives "fill=0.8" and leaves "delay=1".
// A trailing comma leaves nothing and is accepted, while an empty entry before a comma throws for
// want of an equals sign. When a key is repeated the last value wins. `base` is a copy, so a throw
// leaves the caller's settings as they were.
AdSettings ParseAdSettings(std::string_view text, AdSettings base) {
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view entry = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const size_t equals = entry.find('=');
        if (equals == std::string_view::npos)
            throw std::invalid_argument("--ads expects key=value entries, got '" + std::string(entry) + "'");
        const std::string_view key = entry.substr(0, equals), value = entry.substr(equals + 1);
        if (key == "fill") base.fill = ParseSeconds(key, value, 0.0f, 1.0f);
        else if (key == "delay") base.delay = ParseSeconds(key, value, 0.0f, 600.0f);
        else if (key == "fail") base.fail = ParseSeconds(key, value, 0.0f, 1.0f);
        else if (key == "video") base.video = ParseSeconds(key, value, 1.0f, 600.0f);
        else if (key == "close") base.close = ParseSeconds(key, value, 0.0f, 600.0f);
        else if (key == "retry") base.retry = ParseSeconds(key, value, 0.0f, 600.0f);
        else if (key == "autoclose") base.autoclose = ParseSeconds(key, value, 0.0f, 1.0f) != 0.0f;
        else
            throw std::invalid_argument("--ads has no setting '" + std::string(key) +
                                        "' (fill, delay, fail, video, close, retry, autoclose)");
    }
    return base;
}

// The full-screen ad on screen; every part a weak handle, since a scene rebuild may take them.
struct InGameAds::Overlay {
    std::weak_ptr<GameObject> canvas;
    std::weak_ptr<GameObject> countdown; // text
    std::weak_ptr<GameObject> close;
    std::weak_ptr<GameObject> skip;
    std::weak_ptr<GameObject> progress;
    std::weak_ptr<GameObject> ball;
    float ballRestY = 0.0f;

    // Null when the object is gone or has no such component, so callers test one pointer for both
    // cases.
    template <typename T>
    static T* Get(const std::weak_ptr<GameObject>& handle) {
        auto object = handle.lock();
        return object ? object->GetComponent<T>() : nullptr;
    }
};

// One generator serves both the fill and the break-off draws, so the same seed with the same order
// of loads and shows repeats the same outcomes.
InGameAds::InGameAds(Runtime& runtime, AdSettings settings)
    : _runtime(runtime), _settings(settings), _random(settings.seed ^ 0xAD5EEDULL) {}

InGameAds::~InGameAds() {
    if (auto clock = _clock.lock())
        if (auto* component = clock->GetComponent<InGameAdsClock>()) component->owner = nullptr;
}

// Does nothing while the clock lives. Once its scene has taken it the weak handle is expired, and
// a new clock is made in the current scene.
void InGameAds::EnsureClock() {
    if (!_clock.expired()) return;
    GameObject& object = _runtime.GetScene().CreateGameObject("InGameAds");
    object.AddComponent<InGameAdsClock>()->owner = this;
    _clock = object.Handle();
}

void InGameAds::Initialize(const AdPlacements&) {
    // House ads need no publisher keys; the placements are only the real service's.
    // Started again (a new scene on the same service), it says so again on the next frame.
    EnsureClock();
    // Leaves the announcement to Tick, so listeners added after this call but before the next
    // frame still hear it.
    _initPending = true;
}

void InGameAds::StartLoad(Load& load) {
    load.state = Load::State::Loading;
    load.seconds = _settings.delay;
}

// Counts down a load that is Loading or Waiting and ignores the other states. The end of Waiting
// only starts a new load; a result comes at the end of Loading. With retry 5 and delay 1, a failed
// load therefore has its next result about 6 seconds later. `loaded` is written only when this
// returns true.
bool InGameAds::Advance(Load& load, float seconds, bool& loaded) {
    if (load.state != Load::State::Loading && load.state != Load::State::Waiting) return false;
    load.seconds -= seconds;
    if (load.seconds > 0.0f) return false;
    if (load.state == Load::State::Waiting) {
        StartLoad(load);
        return false;
    }
    // The draw is at least 0 and below 1, so a fill of 0 never brings an ad and a fill of 1 brings
    // one each time.
    loaded = std::uniform_real_distribution<float>(0.0f, 1.0f)(_random) < _settings.fill;
    return true;
}

void InGameAds::Tick(float seconds) {
    if (_initPending) {
        _initPending = false;
        _initialized = true;
        // Only idle loads are started, so a second Initialize keeps an ad that is already Ready or
        // on its way.
        for (Load* load : {&_interstitial, &_rewarded})
            if (load->state == Load::State::Idle) StartLoad(*load);
        // Raised after the flag is set, so a listener may call LoadBanner at once without being
        // turned away.
        SdkInitialized.Invoke();
    }
    // Full-screen ads reload on their own, as mediation does; a failed banner waits to be asked again.
    for (Load* load : {&_interstitial, &_rewarded}) {
        bool loaded = false;
        if (!Advance(*load, seconds, loaded)) continue;
        load->state = loaded ? Load::State::Ready : Load::State::Waiting;
        // Counts only for Waiting; Advance does not look at the seconds of a Ready load.
        load->seconds = _settings.retry;
    }
    bool bannerLoaded = false;
    if (Advance(_banner, seconds, bannerLoaded)) {
        // State and result are stored before the event goes out, so a listener can call ShowBanner
        // or LoadBanner from inside it.
        _banner.state = Load::State::Idle;
        _bannerLoaded = bannerLoaded;
        if (!bannerLoaded) Log::Info("ads: no banner to show");
        bannerLoaded ? BannerLoaded.Invoke() : BannerFailed.Invoke();
    }
    if (_showing != Showing::None) TickFullScreen(seconds);
}

// Banner

void InGameAds::LoadBanner() {
    // A request during a load is dropped, which keeps the running countdown from starting over.
    if (!_initialized || _banner.state == Load::State::Loading) return;
    StartLoad(_banner);
}

// Judged by the canvas itself, so a banner lost with its scene counts as not shown and can be
// shown again.
bool InGameAds::BannerShown() const { return !_bannerCanvas.expired(); }

void InGameAds::ShowBanner() {
    // Showing does not use the banner up: after HideBanner the same loaded banner can return
    // without a new load, and each return counts as another impression.
    if (!_bannerLoaded || BannerShown()) return;
    BuildBanner();
    Impression(AdFormat::Banner);
}

void InGameAds::HideBanner() {
    if (auto canvas = _bannerCanvas.lock()) _runtime.GetScene().Destroy(*canvas);
    // Resetting the handle makes BannerShown false at once, whenever the scene actually frees the
    // object.
    _bannerCanvas.reset();
}

void InGameAds::BuildBanner() {
    Scene& scene = _runtime.GetScene();
    GameObject& canvas = AdCanvas(scene, "AdBanner", BANNER_SORT_ORDER);
    GameObject& strip = overlay::Rect(scene, canvas, "Banner", {0.0f, 0.0f}, {0.0f, BANNER_HEIGHT});
    RectTransform& rect = RectTransform::Of(strip);
    // The anchors span the bottom edge, so the width of 0 in the size below means no more than the
    // parent's width, and the bottom pivot lets the strip grow upwards by BANNER_HEIGHT.
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect.SetPivot({0.5f, 0.0f});
    rect.SetSizeDelta({0.0f, BANNER_HEIGHT});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    // Stretched and a raycast target: touches on the banner never reach the court below.
    overlay::Picture(scene, strip, "Background", "", glm::vec4(0.97f, 0.97f, 0.99f, 1.0f), {}, {}, true);
    Image& top = overlay::Picture(scene, strip, "Top", "", glm::vec4(0.85f, 0.86f, 0.9f, 1.0f), {}, {});
    RectTransform& line = RectTransform::Of(top.GetGameObject());
    line.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    line.SetPivot({0.5f, 1.0f});
    line.SetSizeDelta({0.0f, 4.0f});
    line.SetAnchoredPosition({0.0f, 0.0f});
    // Offsets run from the strip's centre. On a 1080 wide canvas the tag's left edge is at -508 -
    // 26 = -534, just inside the screen edge at -540.
    overlay::Picture(scene, strip, "AdTag", "rounded_8px", GOLD, {-508.0f, 38.0f}, {52.0f, 34.0f});
    overlay::Text(scene, strip, "Ad", 24.0f, INK, {-508.0f, 38.0f}, {52.0f, 34.0f});
    overlay::Picture(scene, strip, "Ball", "ball", WHITE, {-400.0f, 0.0f}, {92.0f, 92.0f}).SetType(ImageType::Simple);
    overlay::Text(scene, strip, "DRIBBLON", 50.0f, INK, {-40.0f, 20.0f}, {600.0f, 60.0f});
    overlay::Text(scene, strip, "Shoot hoops. Climb the league.", 30.0f, glm::vec4(0.4f, 0.42f, 0.48f, 1.0f),
                  {-40.0f, -28.0f}, {600.0f, 40.0f});
    overlay::Picture(scene, strip, "Play", "rounded_30px", GREEN, {380.0f, 0.0f}, {220.0f, 84.0f});
    overlay::Text(scene, strip, "PLAY", 42.0f, WHITE, {380.0f, 0.0f}, {220.0f, 84.0f});
    _bannerCanvas = canvas.Handle();
    _bannerStrip = strip.Handle();
}

// Full-screen ads

bool InGameAds::IsInterstitialReady() const {
    // While either full-screen ad is up neither format reports ready, so two can't overlap and
    // save each other's stopped time scale.
    return _initialized && _showing == Showing::None && _interstitial.state == Load::State::Ready;
}

bool InGameAds::IsRewardedAvailable() const {
    return _initialized && _showing == Showing::None && _rewarded.state == Load::State::Ready;
}

void InGameAds::ShowInterstitial() {
    if (!IsInterstitialReady()) return;
    // Spends the loaded ad. Idle also keeps Tick from loading a new one until this ad has closed.
    _interstitial.state = Load::State::Idle;
    OpenFullScreen(Showing::Interstitial);
    InterstitialOpened.Invoke();
    Impression(AdFormat::Interstitial);
}

void InGameAds::ShowRewarded() {
    if (!IsRewardedAvailable()) {
        // A caller waiting for a reward gets an answer even when there is no ad; this path raises
        // neither RewardedOpened nor RewardedClosed. An interstitial that isn't ready is passed
        // over silently.
        RewardedResult.Invoke(RewardedAdResult::Failed);
        return;
    }
    _rewarded.state = Load::State::Idle;
    OpenFullScreen(Showing::Rewarded);
    RewardedOpened.Invoke();
    Impression(AdFormat::Rewarded);
}

// Sets up the timing, stops the game and then builds the overlay. _overlay has to exist before the
// builders run, because they store their handles in it.
void InGameAds::OpenFullScreen(Showing what) {
    _showing = what;
    _shownSeconds = 0.0f;
    const float length = what == Showing::Rewarded ? _settings.video : _settings.close;
    const bool breaks = std::uniform_real_distribution<float>(0.0f, 1.0f)(_random) < _settings.fail;
    // Capped by the ad's own length so the break-off can't fall after its end: a close time of 0.4
    // breaks off at 0.4 instead of 1.
    _breakOffAt = breaks ? std::min(BREAK_OFF_AFTER, length) : -1.0f;
    // Saved rather than assumed to be 1, so a game that was already paused or slowed returns to
    // that same scale.
    _savedTimeScale = _runtime.GetTime().TimeScale();
    _runtime.GetTime().SetTimeScale(0.0f);
    _overlay = std::make_unique<Overlay>();
    GameObject& canvas = BuildFullScreen(what == Showing::Rewarded);
    what == Showing::Rewarded ? AddVideoControls(canvas) : AddCloseButton(canvas);
    _overlay->canvas = canvas.Handle();
    // A step of no time fills in the countdown text and places the ball before the first frame.
    TickFullScreen(0.0f);
}

// The house ad's face, the same for both formats but for its colours and lines.
GameObject& InGameAds::BuildFullScreen(bool rewarded) {
    Scene& scene = _runtime.GetScene();
    GameObject& canvas = AdCanvas(scene, rewarded ? "AdRewarded" : "AdInterstitial", FULL_SCREEN_SORT_ORDER);
    overlay::Picture(scene, canvas, "Backdrop", "",
                     rewarded ? glm::vec4(0.11f, 0.07f, 0.2f, 1.0f) : glm::vec4(0.06f, 0.09f, 0.17f, 1.0f), {}, {}, true);
    Image& glow = overlay::Picture(scene, canvas, "Glow", "glow",
                                   rewarded ? glm::vec4(0.95f, 0.45f, 0.9f, 0.35f) : glm::vec4(1.0f, 0.55f, 0.15f, 0.35f),
                                   {0.0f, 330.0f}, {1000.0f, 1000.0f});
    glow.SetType(ImageType::Simple);
    overlay::Picture(scene, canvas, "AdTag", "rounded_8px", GOLD, {-450.0f, 870.0f}, {110.0f, 60.0f});
    overlay::Text(scene, canvas, "AD", 40.0f, INK, {-450.0f, 870.0f}, {110.0f, 60.0f});

    // Where TickFullScreen starts the ball's movement from. The rewarded ball is 300 high, so at
    // rest its lower edge is at 200 - 150 = 50, the height of the shadow's centre.
    _overlay->ballRestY = rewarded ? 200.0f : 330.0f;
    if (rewarded)
        overlay::Picture(scene, canvas, "Shadow", "circle", glm::vec4(0.0f, 0.0f, 0.0f, 0.35f), {0.0f, 50.0f},
                         {240.0f, 44.0f}).SetType(ImageType::Simple);
    Image& ball = overlay::Picture(scene, canvas, "Ball", "ball", WHITE, {0.0f, _overlay->ballRestY},
                                   rewarded ? glm::vec2(300.0f, 300.0f) : glm::vec2(420.0f, 420.0f));
    ball.SetType(ImageType::Simple);
    _overlay->ball = ball.GetGameObject().Handle();

    overlay::Text(scene, canvas, "DRIBBLON", 150.0f, WHITE, {0.0f, -110.0f}, {1000.0f, 180.0f});
    overlay::Text(scene, canvas, rewarded ? "Perfect shots pay double" : "Hold. Release. Swish.", 62.0f, GOLD,
                  {0.0f, -250.0f}, {1000.0f, 90.0f});
    overlay::Text(scene, canvas, "Climb the league from Rookie to Legend", 44.0f, GREY, {0.0f, -340.0f},
                  {1000.0f, 70.0f});

    // The interstitial's countdown sits where AddCloseButton puts the button; its text turns empty
    // in the same tick that shows the button. The rewarded one is moved left to leave room for
    // Skip.
    TextElement& countdown = overlay::Text(scene, canvas, "", 46.0f, WHITE, rewarded ? glm::vec2(-120.0f, 870.0f)
                                                                                   : glm::vec2(440.0f, 870.0f),
                                           rewarded ? glm::vec2(460.0f, 80.0f) : glm::vec2(120.0f, 120.0f));
    _overlay->countdown = countdown.GetGameObject().Handle();
    if (!rewarded) {
        overlay::Picture(scene, canvas, "FreeToPlay", "rounded_30px", GREEN, {0.0f, -520.0f}, {600.0f, 140.0f});
        overlay::Text(scene, canvas, "FREE TO PLAY", 60.0f, WHITE, {0.0f, -520.0f}, {600.0f, 140.0f});
    }
    overlay::Text(scene, canvas, rewarded ? "Rewarded video - Dribblon" : "House ad - Dribblon", 34.0f, GREY,
                  {0.0f, -880.0f}, {1000.0f, 50.0f});
    return canvas;
}

// Skip, the line asking to watch to the end, and the progress bar.
void InGameAds::AddVideoControls(GameObject& canvas) {
    Scene& scene = _runtime.GetScene();
    Button& skip = overlay::PictureButton(scene, canvas, "Skip", "rounded_30px", glm::vec4(1.0f, 1.0f, 1.0f, 0.18f),
                                          {400.0f, 870.0f}, {220.0f, 96.0f}, true);
    overlay::Text(scene, skip.GetGameObject(), "SKIP", 44.0f, WHITE, {0.0f, 0.0f}, {220.0f, 96.0f});
    // The check on _showing makes a click that arrives after the ad has ended do nothing, so no
    // second result is sent.
    skip.AddListener([this] {
        if (_showing == Showing::Rewarded) EndRewarded(RewardedAdResult::Skipped);
    });
    _overlay->skip = skip.GetGameObject().Handle();
    overlay::Text(scene, canvas, "Watch to the end to get your reward", 44.0f, WHITE, {0.0f, -620.0f},
                  {1000.0f, 70.0f});
    overlay::Picture(scene, canvas, "ProgressBack", "rounded_16px", glm::vec4(1.0f, 1.0f, 1.0f, 0.2f),
                     {0.0f, -720.0f}, {PROGRESS_WIDTH, 34.0f});
    Image& fill = overlay::Picture(scene, canvas, "Progress", "rounded_16px", GOLD, {-PROGRESS_WIDTH * 0.5f, -720.0f},
                                   {0.0f, 34.0f});
    // Pivoted on its left edge, the bar stays put at -450 and grows to the right as TickFullScreen
    // widens it.
    RectTransform::Of(fill.GetGameObject()).SetPivot({0.0f, 0.5f});
    _overlay->progress = fill.GetGameObject().Handle();
}

// Hidden until the countdown ends.
void InGameAds::AddCloseButton(GameObject& canvas) {
    Button& close =
        overlay::PictureButton(_runtime.GetScene(), canvas, "Close", "close", WHITE, {440.0f, 870.0f}, {96.0f, 96.0f});
    close.AddListener([this] {
        if (_showing == Showing::Interstitial) CloseInterstitial();
    });
    close.GetGameObject().SetActive(false);
    _overlay->close = close.GetGameObject().Handle();
}

// Adds the time, then looks for an ending before it touches the overlay. Both endings return at
// once because EndFullScreen has released _overlay by then. If the scene has taken the overlay's
// objects, the lookups give null and the timing still runs on to its result.
void InGameAds::TickFullScreen(float seconds) {
    _shownSeconds += seconds;
    const bool rewarded = _showing == Showing::Rewarded;
    // Tested before the finish, so when both fall in one tick the failure wins: a 1 second video
    // that breaks off at 1 reports Failed, not Finished.
    if (_breakOffAt >= 0.0f && _shownSeconds >= _breakOffAt) {
        Log::Warning(rewarded ? "ads: the rewarded video broke off" : "ads: the interstitial broke off");
        rewarded ? EndRewarded(RewardedAdResult::Failed) : CloseInterstitial();
        return;
    }
    if (rewarded && _shownSeconds >= _settings.video) {
        EndRewarded(RewardedAdResult::Finished);
        return;
    }
    const float length = rewarded ? _settings.video : _settings.close;
    // Rounded up, so 5 seconds with 4.2 gone still reads 1, and 0 comes only once the full length
    // has passed.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, length - _shownSeconds)));
    if (auto* text = Overlay::Get<TextElement>(_overlay->countdown))
        text->SetText(rewarded ? "Reward in " + std::to_string(left) + " s" : (left > 0 ? std::to_string(left) : ""));
    // Half of a 15 second video gives 900 * 7.5 / 15 = 450 units; the clamp keeps a long last
    // frame from overshooting the track.
    if (auto* fill = Overlay::Get<RectTransform>(_overlay->progress))
        fill->SetSizeDelta({PROGRESS_WIDTH * std::clamp(_shownSeconds / _settings.video, 0.0f, 1.0f), 34.0f});
    // The absolute sine makes the rewarded ball bounce between 200 and 460, never below its rest,
    // while the interstitial's drifts 18 units either side of 330.
    if (auto* ball = Overlay::Get<RectTransform>(_overlay->ball))
        ball->SetAnchoredPosition({0.0f, _overlay->ballRestY + (rewarded ? std::abs(std::sin(_shownSeconds * 3.2f)) * 260.0f
                                                                          : std::sin(_shownSeconds * 2.0f) * 18.0f)});
    if (!rewarded && left == 0) {
        if (auto close = _overlay->close.lock()) close->SetActive(true);
        // Stays last, since closing releases _overlay.
        if (_settings.autoclose) CloseInterstitial();
    }
}

// Null until the countdown has made the button active, so a caller that gets a button may press
// it.
Button* InGameAds::CloseButton() const {
    if (!_overlay || _showing != Showing::Interstitial) return nullptr;
    auto close = _overlay->close.lock();
    return close && close->ActiveSelf() ? close->GetComponent<Button>() : nullptr;
}

Button* InGameAds::SkipButton() const {
    return _overlay && _showing == Showing::Rewarded ? Overlay::Get<Button>(_overlay->skip) : nullptr;
}

// The overlay is gone, the time scale is back and the next load is running before listeners hear
// of it, so they see the game as it was before the ad.
void InGameAds::CloseInterstitial() {
    EndFullScreen();
    StartLoad(_interstitial);
    InterstitialClosed.Invoke();
}

// The one way out for Finished, Skipped and Failed. The result always goes out before the closed
// event, so a listener to the latter can count on the outcome being known.
void InGameAds::EndRewarded(RewardedAdResult result) {
    EndFullScreen();
    StartLoad(_rewarded);
    RewardedResult.Invoke(result);
    RewardedClosed.Invoke();
}

// Shared by both formats. It raises no events and starts no load; its callers do that afterwards.
void InGameAds::EndFullScreen() {
    _showing = Showing::None;
    if (_overlay)
        if (auto canvas = _overlay->canvas.lock()) _runtime.GetScene().Destroy(*canvas);
    _overlay.reset();
    _runtime.GetTime().SetTimeScale(_savedTimeScale);
}

void InGameAds::Impression(AdFormat format) {
    AdImpression impression;
    impression.format = format;
    // The desktop's own unit names: the publisher's ad-unit ids stay out of every record.
    impression.adUnitId = std::string("desktop_") + ToString(format);
    impression.networkName = "House";
    impression.placement = ToString(format);
    impression.revenue = 0.0; // a house ad earns nothing
    ImpressionPaid.Invoke(impression);
}

} // namespace engine
