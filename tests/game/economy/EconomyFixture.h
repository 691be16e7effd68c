#pragma once
// The game's real screens (the upgrade canvas with its three lines, the money bar, the floating
// message) on a headless runtime with a preference store in a temporary folder and remote
// values the test sets. Tests arrange saved and remote values first, then Build(); a finger
// taps buttons through engine::Input as the window driver feeds it.
#include "../screens/ScreensFixture.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/services/Analytics.h"
#include "engine/services/RemoteConfig.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameManager.h"
#include "game/economy/CurrencyCanvasController.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/economy/UpgradeCanvasController.h"
#include "game/economy/UpgradeConfigSo.h"
#include "game/economy/UpgradeLines.h"
#include "game/ui/PropHolder.h"
#include "game/ui/ZentoTMP.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace economytest {

using screenstest::SourceData;

// Remote values for one test; the utility is pointed back at an empty set afterwards.
class RemoteValues {
public:
    RemoteValues() { game::RemoteConfigUtility::Install(Config(), "1.0", game::RemotePlatform::Android); }
    ~RemoteValues() { Config().Clear(); }
    void Set(game::RemoteKey key, const std::string& text) {
        const bool versioned = game::GetRemoteKeyInfo(key).versioned;
        Config().SetValue(game::RemoteConfigUtility::GetInstance().GetGrovixKey(key, versioned), text);
    }

private:
    static engine::RemoteConfig& Config() {
        static engine::RemoteConfig config;
        return config;
    }
};

// Keeps every analytics event in the order it was sent.
struct RecordedAnalytics : engine::Analytics {
    std::vector<std::pair<std::string, nlohmann::json>> events;
    void LogEvent(std::string_view name, int, const nlohmann::json& params) override {
        events.emplace_back(std::string(name), params);
    }
};

class EconomyTest : public ::testing::Test {
protected:
    EconomyTest() {
        runtime.SetService<engine::Analytics>(&analytics);
        runtime.GetScreen().width = 540;
        runtime.GetScreen().height = 960;
        engine::TweenSystem::Of(runtime);
        ui = &runtime.AddSystem<engine::UiSystem>(runtime);
        runtime.AddSystem<engine::AudioMixer>(runtime, engine::AudioMixerDef{.output = engine::AudioOutput::Silent});
        game::UpgradeConfigSo::SetCurrent(game::UpgradeConfigSo::Load(SourceData()));
    }
    ~EconomyTest() override { game::DefeatedOpponents::Count = nullptr; }

    // The screens as the game builds them, then a level load (which sets up the buttons).
    void Build() {
        screenstest::BuildGameScreens(runtime);
        headless.driver.Step();
        game::UpgradeCanvasController::Instance()->Show();
        game::GameManager::OnLevelLoaded.Invoke();
        headless.driver.RunFrames(30);
    }

    void Frames(int n) { headless.driver.RunFrames(n); }

    // A tap on the element's centre: down one frame, up the next.
    void Tap(engine::GameObject& object) {
        ui->UpdateLayout();
        const auto corners = engine::RectTransform::Of(object).WorldCorners();
        const glm::vec2 centre = glm::vec2((corners[0] + corners[2]) * 0.5f);
        engine::Input& input = runtime.GetInput();
        input.BeginFrame();
        input.OnPointerDown(centre);
        runtime.Frame(1.0f / 60.0f, 1.0f / 60.0f);
        input.BeginFrame();
        input.OnPointerUp(centre);
        runtime.Frame(1.0f / 60.0f, 1.0f / 60.0f);
    }
    void Tap(game::UpgraderBase& line) { Tap(line.m_upgradeButton->GetGameObject()); }

    int Money() { return game::CurrencyManager::Instance()->GetMoneyAmount(); }
    void SetMoney(int amount) { headless.preferences.SetInt("Money", amount); }
    void Earn(int amount) { game::CurrencyManager::Instance()->UpdateMoneyAmount(amount, game::SourceType::test, true); }
    static std::string StatText(const game::UpgraderBase& line) { return line.m_propHolder->GetPropTMP()->Text(); }
    static std::string PriceText(const game::UpgraderBase& line) { return line.m_moneyField->Text(); }
    static bool Shown(const engine::Component* c) { return c && c->GetGameObject().ActiveSelf(); }

    RemoteValues remote;
    RecordedAnalytics analytics; // outlives the runtime that reports to it
    gametest::GameHeadless headless;
    engine::Runtime& runtime = *headless.runtime;
    engine::Preferences& prefs = headless.preferences;
    engine::UiSystem* ui = nullptr;
};

} // namespace economytest
