#pragma once
// Start-up of the outside services and the game's reports to them: the social network,
// push messaging and attribution start in that order, the game manager's level events go
// to analytics, level milestones to attribution, and the review prompt opens at the
// remotely chosen level. Services come from the runtime; a missing one is skipped.
#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <string>

namespace engine {
struct PushMessage;
}

namespace game {

class ZentoGameManager;

class App : public engine::Behaviour {
public:
    // The push token's analytics event: the push service's name and "_TOKEN".
    static constexpr const char* PUSH_TOKEN_EVENT = "PUSH_TOKEN";
    static constexpr const char* RATE_POP_UP_SHOWN = "RATE_POP_UP_SHOWN";

    ZentoGameManager* GameManager();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void ApplicationOnLowMemory();
    void InitCallback();
    void OnInitialized();
    void OnOpen(bool gdprRequired);
    void OnRemoteConfigLoaded();
    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const engine::PushMessage& message);
    void OnLevelStart();
    void OnLevelFail();
    void OnLevelComplete();

    void InitPushMessaging();
    void InitAdjust();
    void ShowRateApp();
    void ShowAndroidRateApp();

private:
    engine::Ref<ZentoGameManager> _zentoGameManager; // found on first use
    engine::Connection _lowMemory;
    engine::Connection _initialized, _opened, _remoteConfigLoaded;
    engine::Connection _levelStart, _levelFail, _levelComplete;
    engine::Connection _token, _message;
};

} // namespace game
