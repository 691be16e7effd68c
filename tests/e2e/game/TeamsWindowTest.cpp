// The team, leaderboard and challenge screens drawn in a real window (under Xvfb): the
// transfer offer with both cards, the leaderboard in the middle of a climb, and the
// challenge-over screen. Skips without a display; runs again under xvfb-run.
// DRIBBLON_TEAMS_SHOT=<file> keeps the three screenshots (<file>.offer.png, .climb.png, .over.png).
#include "engine/core/Runtime.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowDriver.h"
#include "engine/render/Renderer.h"
#include "engine/services/RemoteConfig.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/TextElement.h"
#include "game/content/GameScene.h"
#include "game/core/EventSystemManager.h"
#include "game/core/StateMachine.h"
#include "game/economy/ChallengeCanvases.h"
#include "game/economy/ChallengeManager.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/flow/AfterMatch.h"
#include "game/flow/GameFlowStates.h"
#include "game/players/ScrollerController.h"
#include "game/players/TeamSelectionManager.h"
#include "game/players/TeamSelectionUiController.h"
#include "game/shooting/Basket.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using namespace game;

// Pixels near `colour` (each channel within tolerance) in the frame.
int CountNear(const std::vector<std::uint8_t>& rgba, glm::vec4 colour, float tolerance) {
    int count = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const glm::vec3 p = glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f;
        const glm::vec3 d = glm::abs(p - glm::vec3(colour));
        if (d.r <= tolerance && d.g <= tolerance && d.b <= tolerance) ++count;
    }
    return count;
}

TEST(TeamsWindow, TheOfferTheClimbAndTheChallengeOverScreenDraw) {
    std::string error;
    engine::WindowOptions options;
    options.hidden = true;
    auto window = engine::Window::Create(options, &error);
    if (!window) GTEST_SKIP() << "no display: " << error;

    engine::test::TempFolder folder;
    engine::Preferences preferences(folder.Path());
    preferences.SetInt(TeamSelectionManager::TransferOfferCounterPrefKey, 9);
    preferences.SetInt(ScrollerController::PlayerLastIndexPref, 12480);
    engine::RemoteConfig remote;
    RemoteConfigUtility::Install(remote, "1.0");
    EventSystemManager::Init();
    game::GameData data = GameData::Load(std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data");
    const char* keep = std::getenv("DRIBBLON_TEAMS_SHOT");
    {
        engine::Runtime runtime;
        runtime.SetService<engine::Preferences>(&preferences);
        GameScene::AddSystems(runtime);
        auto& renderer = runtime.AddSystem<engine::Renderer>(runtime);
        GameScene::Build(runtime, data);
        engine::WindowDriver driver(runtime, *window, renderer);
        StateMachine& machine = *StateMachine::Instance();
        auto steps = [&](int n) {
            for (int i = 0; i < n; ++i) driver.Step();
        };
        auto until = [&](const std::function<bool()>& condition) {
            for (int i = 0; i < 2000 && !condition(); ++i) driver.Step();
            return condition();
        };
        auto frame = [&](const char* name) {
            std::vector<std::uint8_t> rgba;
            int width = 0, height = 0;
            EXPECT_TRUE(renderer.ReadLastFrame(rgba, width, height));
            if (keep) engine::SaveScreenshot(renderer, std::string(keep) + "." + name + ".png");
            return rgba;
        };
        ASSERT_TRUE(until([&] { return ScrollerController::Instance()->IsReady(); }));
        steps(30);

        // The offer, once its skip button is up: both cards in their teams' colours.
        const std::optional<TransferOffer> offer = TeamSelectionManager::Instance->OnTeamDefeated();
        ASSERT_TRUE(offer);
        steps(200);
        const std::vector<std::uint8_t> offerShot = frame("offer");
        EXPECT_GT(CountNear(offerShot, TeamCardComponent::BackgroundColour(*offer->normalTeam), 0.04f), 20000) << "the left card";
        EXPECT_GT(CountNear(offerShot, TeamCardComponent::BackgroundColour(*offer->legendTeam), 0.04f), 20000) << "the right card";
        TeamSelectionUiController::Instance()->Hide();
        steps(30);

        // The climb, while the rank counts: the orange "YOU" row over the list.
        ShowLeaderboardAfterMatch(true);
        ASSERT_TRUE(until([&] { return ScrollerController::Instance()->IsAnimating(); }));
        // Frames take real time here: wait for the count itself.
        const engine::TextElement& rank = *ScrollerController::Instance()->PlayerCell->Index;
        ASSERT_TRUE(until([&] { return rank.Text() != "#12480" && rank.Text() != "#12055"; }));
        const std::vector<std::uint8_t> climbShot = frame("climb");
        EXPECT_GT(CountNear(climbShot, {1.0f, 0.55f, 0.1f, 1.0f}, 0.08f), 1000) << "the YOU row's frame";
        ASSERT_TRUE(until([&] { return !ScrollerController::Instance()->IsAnimating(); }));
        HideLeaderboard();
        steps(30);

        // The challenge over after two zones: its screen with "x2" marked.
        ChallengeManager::Instance()->GetNextChallenge()->LoadChallenge();
        steps(20);
        frame("zones");
        for (bool basket : {true, true, false, false, false}) {
            basket ? Basket::OnPointSuccess(false) : Basket::OnPointFail();
            steps(3);
        }
        auto* over = ChallengeOverCanvasController::Instance();
        ASSERT_TRUE(until([&] { return over->IsShown() && over->GetCanvasGroup()->Alpha() > 0.99f; }));
        const std::vector<std::uint8_t> overShot = frame("over");
        EXPECT_GT(CountNear(overShot, ChallengeOverCanvasController::REACHED, 0.08f), 300) << "the reached multiplier";
        EXPECT_EQ(machine.CurrentState()->Name(), std::string("KorvanChallengeState"));
        renderer.ReleaseGl();
    }
    static engine::RemoteConfig empty;
    RemoteConfigUtility::Install(empty, "1.0");
}

} // namespace
