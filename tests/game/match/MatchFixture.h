#pragma once
// The whole game scene from the source tree's data/, headless, with remote values given by
// the test, and the steps a player takes to get into a match.
#include "engine/core/GameObject.h"
#include "engine/services/AdService.h"
#include "engine/services/RemoteConfig.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/content/GameScene.h"
#include "game/core/MatchManager.h"
#include "game/core/StateMachine.h"
#include "game/economy/HalftimeCanvasController.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/flow/GameFlowStates.h"
#include "game/players/PlayerStats.h"
#include "game/shooting/OpponentPlayer.h"
#include "game/shooting/ShootController.h"
#include "game/shooting/UserPlayer.h"
#include "game/ui/VersusCanvasController.h"
#include "tests/game/core/GameFixture.h"
#include "tests/support/UiPointer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace matchtest {

using namespace game;

struct MatchOptions {
    // Matches of 20 real seconds unless the test says otherwise.
    std::map<std::string, std::string> remote = {{"match_length_v1.0", "20"}};
    float frameSeconds = 1.0f / 60.0f;
    std::filesystem::path folder; // the preference store's; a fresh temporary one when empty
    engine::AdService* ads = nullptr; // none: every video reads as not ready
    // Services the scene must find when it starts (an ad service), set before the build.
    std::function<void(engine::Runtime&)> services;
};

struct MatchGame {
    std::optional<gametest::TempFolder> ownFolder;
    std::unique_ptr<engine::Preferences> preferences;
    engine::RemoteConfig remote;
    std::unique_ptr<engine::Runtime> runtime = std::make_unique<engine::Runtime>();
    engine::HeadlessDriver driver;
    GameData data = GameData::Load(std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data");
    StateMachine* machine = nullptr;

    explicit MatchGame(MatchOptions options = {}) : driver(*runtime, options.frameSeconds) {
        if (options.folder.empty()) options.folder = ownFolder.emplace().Path();
        preferences = std::make_unique<engine::Preferences>(options.folder);
        runtime->SetService<engine::Preferences>(preferences.get());
        EventSystemManager::Init();
        remote.SetValues(std::move(options.remote));
        RemoteConfigUtility::Install(remote, "1.0");
        if (options.ads) runtime->SetService<engine::AdService>(options.ads);
        GameScene::AddSystems(*runtime);
        if (options.services) options.services(*runtime);
        GameScene::Build(*runtime, data);
        driver.Step();
        if (options.ads) options.ads->SdkInitialized.Invoke(); // the ad manager listens from its start
        machine = StateMachine::Instance();
    }
    ~MatchGame() {
        runtime.reset();
        EventSystemManager::Init();
        static engine::RemoteConfig empty;
        RemoteConfigUtility::Install(empty, "1.0");
    }

    long long Frames(float seconds) const { return static_cast<long long>(seconds / driver.FrameSeconds() + 0.5f); }
    void Seconds(float seconds) {
        Until([] { return false; }, seconds);
    }
    // Halftime's offer is skipped as soon as it takes a tap (here and in StepWith), unless the
    // test wants it.
    bool Until(const std::function<bool()>& condition, float maxSeconds = 30.0f) {
        return driver.RunUntil([&] {
            if (skipHalftimeOffer) SkipHalftimeOffer();
            return condition();
        }, Frames(maxSeconds));
    }
    bool skipHalftimeOffer = true;
    void SkipHalftimeOffer() {
        auto* halftime = HalftimeCanvasController::Instance();
        if (halftime && halftime->IsShown() && halftime->GetCanvasGroup()->Alpha() > 0.99f &&
            halftime->SkipButton->IsInteractable())
            halftime->SkipButton->Click();
    }
    bool In(const State* state) const { return machine->CurrentState() == state; }

    glm::vec2 CentreOf(engine::GameObject& object) {
        return engine::test::CentreOf(runtime->GetSystem<engine::UiSystem>(), object);
    }
    void StepWith(const std::function<void(engine::Input&)>& events) {
        engine::test::StepWith(*runtime, driver.FrameSeconds(), events);
        if (skipHalftimeOffer) SkipHalftimeOffer();
    }
    void Tap(engine::Button& button) {
        const glm::vec2 at = CentreOf(button.GetGameObject());
        StepWith([&](engine::Input& input) { input.OnPointerDown(at); });
        StepWith([&](engine::Input& input) { input.OnPointerUp(at); });
    }
    // A press over the court, which the intros wait for, and its release.
    static constexpr glm::vec2 COURT{270.0f, 430.0f};
    void Hold() {
        StepWith([](engine::Input& input) { input.OnPointerDown(COURT); });
    }
    void Let() {
        StepWith([](engine::Input& input) { input.OnPointerUp(COURT); });
    }

    // From the start of the game (or from training) to the first frame of a match: training,
    // the versus screen's play button, the hold that starts the match.
    void EnterMatch() {
        if (!In(machine->TrainingState.get())) StartTraining();
        EnterMatchIntro();
        StartMatch();
    }
    void StartTraining() {
        ASSERT_TRUE(Until([&] { return In(machine->TrainingIntroState.get()); }));
        Seconds(0.3f);
        Hold();
        ASSERT_TRUE(Until([&] { return In(machine->TrainingState.get()); }));
        Let();
        Seconds(0.5f);
    }
    void EnterMatchIntro() {
        machine->SetVersusState(); // what the training screen's match button does
        auto* versus = VersusCanvasController::Instance();
        ASSERT_TRUE(Until([&] { return versus->GetCanvasGroup()->Interactable() && versus->IsShown(); }, 5.0f));
        Seconds(0.4f);
        Tap(*versus->m_matchButton);
        ASSERT_TRUE(In(machine->MatchIntroState.get()));
        Seconds(0.5f);
    }
    void StartMatch() {
        Hold();
        ASSERT_TRUE(Until([&] { return In(machine->MatchState.get()); }, 2.0f));
        Let();
    }

    MatchManager& Clock() { return *MatchManager::Instance(); }
    OpponentPlayer& Opponent() { return *machine->OpponentPlayer; }
    PlayerStats& OpponentStats() { return *machine->OpponentPlayer->PlayerStats; }
    PlayerStats& UserStats() { return *machine->UserPlayer->PlayerStats; }
    int OpponentShots() { return machine->OpponentPlayer->ShootController->ShootIndex(); }
};

} // namespace matchtest
