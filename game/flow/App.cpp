/*
 * Connects the game to the runtime's services and turns game events into reports to them. Awake
 * sets up the social network, push messaging and the statistics source of the match button,
 * OnEnable subscribes to analytics and to the game manager's level events, and Start begins
 * attribution. After that control comes in through callbacks: a completed level goes to analytics,
 * at certain levels to attribution, and may open the review prompt. The one-off answers of the
 * social, push and review services can come late, so their callbacks check a weak reference before
 * touching this object.
 */
#include "game/flow/App.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "engine/services/PushMessaging.h"
#include "engine/services/RemoteConfig.h"
#include "engine/services/ReviewPrompt.h"
#include "engine/services/SocialNetwork.h"
#include "game/core/GameManager.h"
#include "game/core/StateMachine.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/players/PlayerStats.h"
#include "game/services/GameConstants.h"
#include "game/services/GrovixEvents.h"
#include "game/shooting/UserPlayer.h"

#include <cmath>

namespace game {

// The scene is searched until a manager is found, then the stored reference serves. The result can
// still be null, so the callers below test it before asking for the level.
ZentoGameManager* App::GameManager() {
    if (!_zentoGameManager) _zentoGameManager = GetRuntime().GetScene().FindFirstObjectOfType<ZentoGameManager>();
    return _zentoGameManager.Get();
}

void App::Awake() {
    engine::Runtime& runtime = GetRuntime();
    _lowMemory = runtime.LowMemoryWarning().Connect([this] { ApplicationOnLowMemory(); });
    if (auto* social = runtime.GetService<engine::SocialNetwork>()) {
        // Activation needs an initialised SDK: when it is ready this happens at once, otherwise
        // InitCallback does it after Init answers.
        if (social->IsInitialized())
            social->ActivateApp();
        else
            social->Init([self = WeakSelf(), this] {
                if (!self.expired()) InitCallback();
            });
    }
    InitPushMessaging();
    // The match button's event reports the user's statistics as they stand when it is pressed.
    GrovixEvents::MatchButtonStatsSource = [] {
        // The callback captures nothing, so it does not depend on this object. While there is no
        // state machine, user or statistics, the defaults of MatchButtonStats are reported.
        MatchButtonStats stats;
        if (StateMachine* machine = StateMachine::Instance())
            if (machine->UserPlayer && machine->UserPlayer->PlayerStats) {
                stats.userStamina = machine->UserPlayer->PlayerStats->Stamina;
                stats.userAccuracy = machine->UserPlayer->PlayerStats->ShootAccuracy;
            }
        return stats;
    };
}

void App::OnEnable() {
    if (auto* analytics = GetRuntime().GetService<engine::Analytics>()) {
        _initialized = analytics->Initialized.Connect([this] { OnInitialized(); });
        _opened = analytics->Opened.Connect([this](bool gdpr) { OnOpen(gdpr); });
        _remoteConfigLoaded = analytics->RemoteConfigLoaded.Connect([this] { OnRemoteConfigLoaded(); });
    }
    _levelStart = ZentoGameManager::OnLevelStart.Connect([this] { OnLevelStart(); });
    _levelFail = ZentoGameManager::OnLevelFail.Connect([this] { OnLevelFail(); });
    _levelComplete = ZentoGameManager::OnLevelComplete.Connect([this] { OnLevelComplete(); });
}

// Only the level events are released; the service notifications stay for the whole run.
void App::OnDisable() {
    _levelStart.Disconnect();
    _levelFail.Disconnect();
    _levelComplete.Disconnect();
}

void App::Start() { InitAdjust(); }

void App::ApplicationOnLowMemory() { GetRuntime().UnloadUnusedAssets(); }

void App::InitCallback() {
    auto* social = GetRuntime().GetService<engine::SocialNetwork>();
    // Init's answer carries no result, so the service is asked again whether it is ready.
    if (social && social->IsInitialized())
        social->ActivateApp();
    else
        engine::Log::Info("Failed to initialise the social network SDK");
}

void App::OnInitialized() { engine::Log::Info("Grovix Initialized"); }

void App::OnOpen(bool gdprRequired) {
    engine::Log::Info(std::string("Grovix Open Result, we can start the game or show gdpr -> ") +
                      (gdprRequired ? "True" : "False"));
}

void App::OnRemoteConfigLoaded() { engine::Log::Info("Grovix remote config loaded, remote values can be read now"); }

void App::InitPushMessaging() {
    auto* push = GetRuntime().GetService<engine::PushMessaging>();
    if (!push) return;
    push->CheckAndFixDependencies([self = WeakSelf(), this, push](engine::DependencyStatus status) {
        if (self.expired()) return;
        // Any status but Available ends the set-up: no handler is connected and no app is created.
        if (status != engine::DependencyStatus::Available) {
            engine::Log::Error(std::string("Could not resolve all push messaging dependencies: ") +
                               engine::ToString(status));
            return;
        }
        push->SetAnalyticsCollectionEnabled(true);
        // Both handlers are connected before CreateDefaultApp, so they are in place for whatever
        // the app reports once it exists.
        _token = push->TokenReceived.Connect([this](const std::string& token) { OnTokenReceived(token); });
        _message = push->MessageReceived.Connect([this](const engine::PushMessage& m) { OnMessageReceived(m); });
        push->CreateDefaultApp();
    });
}

void App::InitAdjust() {
    auto* attribution = GetRuntime().GetService<engine::Attribution>();
    if (!attribution) return;
    const auto* remote = GetRuntime().GetService<engine::RemoteConfig>();
    // The default is written twice on purpose: one is handed to the service with the key, the
    // other covers a runtime without a remote config service. The log level below works the same
    // way.
    const std::string environment = remote ? remote->GetString("ADJUST_ENVIRONMENT", "production") : "production";
    const std::string logLevel = remote ? remote->GetString("ADJUST_LOG_LEVEL", "error") : "error";
    attribution->Start(engine::AttributionConfig{
        .appToken = GameConstants::GetAdjustAppToken(),
        .environment = engine::ParseAttributionEnvironment(environment),
        .allowSuppressLogLevel = true,
        .logLevel = engine::ParseAttributionLogLevel(logLevel),
    });
}

void App::OnTokenReceived(const std::string& token) {
    engine::Log::Info("Received Registration Token");
    GrovixEvents::Send(PUSH_TOKEN_EVENT, -1, {{"token", token}});
}

void App::OnMessageReceived(const engine::PushMessage& message) {
    engine::Log::Info("Received a new message from: " + message.from);
    try {
        // Without a game manager the event goes out with level 0. A standard exception from the
        // reporting is logged here and does not leave the handler.
        const int level = GameManager() ? GameManager()->GetLevel() : 0;
        GrovixEvents::Send("PUSH_NOTIFICATION_TAPPED", level, {{"from", message.from}, {"id", message.messageId}});
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("push message event: ") + e.what());
    }
}

void App::OnLevelStart() {
    auto* analytics = GetRuntime().GetService<engine::Analytics>();
    if (analytics && GameManager()) analytics->LevelStarted(GameManager()->GetLevel());
}

void App::OnLevelFail() {
    auto* analytics = GetRuntime().GetService<engine::Analytics>();
    if (analytics && GameManager()) analytics->LevelFailed(GameManager()->GetLevel());
}

void App::OnLevelComplete() {
    if (!GameManager()) return;
    // Read once, so analytics and the milestone below report the same number.
    const int level = GameManager()->GetLevel();
    if (auto* analytics = GetRuntime().GetService<engine::Analytics>()) analytics->LevelCompleted(level);
    // Completing level 30 sends "level_30" with the token looked up for 30; levels 25 and 60 send
    // nothing to attribution.
    if (level == 10 || level == 20 || level == 30 || level == 40 || level == 50)
        if (auto* attribution = GetRuntime().GetService<engine::Attribution>())
            attribution->TrackEvent({GameConstants::GetMilestoneToken(level), "level_" + std::to_string(level)});
    if (RemoteConfigUtility::GetInstance().GetRemoteWithKey(RemoteKey::ENABLE_RATE_APP, false, true)) ShowRateApp();
}

void App::ShowRateApp() {
    const float rateLevel = RemoteConfigUtility::GetInstance().GetRemoteWithKey(RemoteKey::RATE_APP_LEVEL_DRD, 3.0f, false);
    // The level must equal the remote value, not just reach it. With the default 3.0 only
    // completing level 3 asks for a review; a remote 4.9 is cut to 4.
    if (GameManager() && GameManager()->GetLevel() == static_cast<int>(std::trunc(rateLevel))) ShowAndroidRateApp();
}

// The review flow in its two steps; each answer arrives on the main thread.
void App::ShowAndroidRateApp() {
    auto* review = GetRuntime().GetService<engine::ReviewPrompt>();
    if (!review) return;
    review->RequestReviewFlow([self = WeakSelf(), this, review](engine::ReviewErrorCode requested) {
        if (self.expired()) return;
        if (requested != engine::ReviewErrorCode::NoError) {
            engine::Log::Error(engine::ToString(requested));
            return;
        }
        // The second step also answers later, so it carries the weak reference along and tests it
        // again.
        review->LaunchReviewFlow([self, this](engine::ReviewErrorCode launched) {
            if (self.expired() || launched != engine::ReviewErrorCode::NoError) return;
            // Sent only after the launch reports no error, so failed requests and failed launches
            // are not counted as shown.
            GrovixEvents::Send(RATE_POP_UP_SHOWN);
        });
    });
}

} // namespace game
