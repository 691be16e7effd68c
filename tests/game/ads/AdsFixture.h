#pragma once
// The whole game scene from the source tree's data/, headless, with the desktop's house ads,
// analytics written to a temporary analytics.jsonl, remote values and saved values the test
// gives, and the steps a player takes with the ads on screen.
#include "engine/core/GameObject.h"
#include "engine/platform/InGameAds.h"
#include "engine/services/Analytics.h"
#include "engine/services/AnalyticsLog.h"
#include "engine/services/Attribution.h"
#include "engine/services/RemoteConfig.h"
#include "engine/services/SocialNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdUtility.h"
#include "game/content/GameScene.h"
#include "game/core/StateMachine.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/flow/GameFlowStates.h"
#include "tests/game/core/GameFixture.h"
#include "tests/support/JsonLines.h"
#include "tests/support/UiPointer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace adstest {

using namespace game;

struct AdsOptions {
    std::map<std::string, std::string> remote;
    engine::AdSettings ads{.delay = 0.1f, .video = 5.0f, .close = 2.0f};
    std::map<std::string, int> saved; // preference-store integers before the game starts
    float frameSeconds = 1.0f / 30.0f;
};

struct AdsGame {
    gametest::TempFolder folder;
    engine::Preferences preferences{folder.Path()};
    engine::RemoteConfig remote;
    engine::AnalyticsLog log{folder.Path()};
    engine::FileAnalytics analytics{log};
    engine::FileAttribution attribution{log};
    std::unique_ptr<engine::Runtime> runtime = std::make_unique<engine::Runtime>();
    engine::FileSocialNetwork social{log, runtime->GetMainThreadQueue()};
    engine::InGameAds ads;
    engine::HeadlessDriver driver;
    StateMachine* machine = nullptr;

    explicit AdsGame(AdsOptions options = {}) : ads(*runtime, options.ads), driver(*runtime, options.frameSeconds) {
        for (const auto& [key, value] : options.saved) preferences.SetInt(key, value);
        runtime->SetService<engine::Preferences>(&preferences);
        runtime->SetService<engine::RemoteConfig>(&remote);
        runtime->SetService<engine::Analytics>(&analytics);
        runtime->SetService<engine::Attribution>(&attribution);
        runtime->SetService<engine::SocialNetwork>(&social);
        runtime->SetService<engine::AdService>(&ads);
        EventSystemManager::Init();
        remote.SetValues(std::move(options.remote));
        RemoteConfigUtility::Install(remote, "1.0");
        GameScene::AddSystems(*runtime);
        GameScene::Build(*runtime, GameData::Load(std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data"));
        driver.Step();
        machine = StateMachine::Instance();
    }
    ~AdsGame() {
        runtime.reset(); // the scene goes before the services it reaches
        EventSystemManager::Init();
        static engine::RemoteConfig empty;
        RemoteConfigUtility::Install(empty, "1.0");
    }

    void Seconds(float seconds) { driver.RunFrames(static_cast<long long>(seconds / driver.FrameSeconds() + 0.5f)); }
    bool Until(const std::function<bool()>& condition, float maxSeconds = 30.0f) {
        return driver.RunUntil(condition, static_cast<long long>(maxSeconds / driver.FrameSeconds()));
    }
    // Seconds on the clock the interstitial spacing is measured with.
    double Now() const { return runtime->GetTime().RealtimeSinceStartup(); }

    glm::vec2 CentreOf(engine::GameObject& object) {
        return engine::test::CentreOf(runtime->GetSystem<engine::UiSystem>(), object);
    }
    void StepWith(const std::function<void(engine::Input&)>& events) {
        engine::test::StepWith(*runtime, driver.FrameSeconds(), events);
    }
    void TapAt(glm::vec2 at) {
        StepWith([&](engine::Input& input) { input.OnPointerDown(at); });
        StepWith([&](engine::Input& input) { input.OnPointerUp(at); });
    }
    void Tap(engine::GameObject& object) { TapAt(CentreOf(object)); }

    // Training, entered as a player does: a hold on the court during the intro.
    void StartTraining() {
        ASSERT_TRUE(Until([&] { return machine->CurrentState() == machine->TrainingIntroState.get(); }));
        Seconds(0.3f);
        const glm::vec2 court{270.0f, 430.0f};
        StepWith([&](engine::Input& input) { input.OnPointerDown(court); });
        ASSERT_TRUE(Until([&] { return machine->CurrentState() == machine->TrainingState.get(); }));
        StepWith([&](engine::Input& input) { input.OnPointerUp(court); });
        Seconds(0.5f);
    }

    // The analytics events, by name, in the order they were sent (the other channels left out).
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        for (const auto& line : engine::test::ReadJsonLines(log.File()))
            if (line.value("channel", "") == "analytics") names.push_back(line.value("name", ""));
        return names;
    }
    std::vector<nlohmann::json> Named(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (const auto& line : engine::test::ReadJsonLines(log.File()))
            if (line.value("channel", "") == "analytics" && line.value("name", "") == name) out.push_back(line);
        return out;
    }
};

} // namespace adstest
