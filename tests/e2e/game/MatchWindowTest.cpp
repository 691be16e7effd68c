// A match drawn in a real window (under Xvfb): both players, the scoreboard with both scores
// and the clock, the opponent in its team's colours on its team's court. Skips without a
// display; runs again under xvfb-run. DRIBBLON_MATCH_SHOT=<file> keeps the screenshots of the
// match (<file>.<spot>.png), DRIBBLON_VERSUS_SHOT=<file> one of the versus screen before it.
#include "engine/core/Runtime.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowDriver.h"
#include "engine/render/Renderer.h"
#include "engine/services/RemoteConfig.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/content/GameScene.h"
#include "game/core/EventSystemManager.h"
#include "game/core/StateMachine.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/flow/GameFlowStates.h"
#include "game/players/OpponentTeamManager.h"
#include "game/players/PlayerStats.h"
#include "game/shooting/OpponentPlayer.h"
#include "game/shooting/ShootZoneManager.h"
#include "game/shooting/UserPlayer.h"
#include "game/ui/VersusCanvasController.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>

namespace {

using namespace game;

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // rows from the top
    glm::ivec3 At(int x, int y) const { // y up
        const size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // Pixels of colour's hue in the rectangle [from, to) (fractions of the frame, y up): the
    // same share of red, green and blue within tolerance, lit anywhere from half to twice as
    // bright, as shading and highlights leave a surface's colour.
    int Count(glm::vec4 colour, float tolerance, glm::vec2 from = {0, 0}, glm::vec2 to = {1, 1}) const {
        const glm::vec3 target(colour);
        const float targetSum = target.r + target.g + target.b;
        int count = 0;
        for (int y = static_cast<int>(from.y * height); y < static_cast<int>(to.y * height); ++y)
            for (int x = static_cast<int>(from.x * width); x < static_cast<int>(to.x * width); ++x) {
                const glm::vec3 p = glm::vec3(At(x, y)) / 255.0f;
                const float sum = p.r + p.g + p.b;
                if (sum < 0.5f * targetSum || sum > 2.0f * targetSum) continue;
                const glm::vec3 d = glm::abs(p / sum - target / targetSum);
                if (d.r <= tolerance && d.g <= tolerance && d.b <= tolerance) ++count;
            }
        return count;
    }
};

TEST(MatchWindow, ShowsBothPlayersTheScoreboardAndTheOpponentsTeamOnItsCourt) {
    std::string error;
    engine::WindowOptions options;
    options.hidden = true;
    auto window = engine::Window::Create(options, &error);
    if (!window) GTEST_SKIP() << "no display: " << error;

    engine::test::TempFolder folder;
    engine::Preferences preferences(folder.Path());
    engine::RemoteConfig remote;
    remote.SetValue("match_length_v1.0", "60");
    RemoteConfigUtility::Install(remote, "1.0");
    EventSystemManager::Init();
    game::GameData data = GameData::Load(std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data");
    {
        engine::Runtime runtime;
        runtime.SetService<engine::Preferences>(&preferences);
        GameScene::AddSystems(runtime);
        auto& renderer = runtime.AddSystem<engine::Renderer>(runtime);
        GameScene::Build(runtime, data);
        engine::WindowDriver driver(runtime, *window, renderer);
        StateMachine& machine = *StateMachine::Instance();

        // Pointer events go in at the start of a frame, as the window's own events do.
        std::function<void(engine::Input&)> events;
        runtime.SetFrameStartHook([&](engine::Runtime& r) {
            if (events) events(r.GetInput());
            events = nullptr;
        });
        auto step = [&](std::function<void(engine::Input&)> e = nullptr) {
            events = std::move(e);
            driver.Step();
        };
        auto until = [&](const std::function<bool()>& condition) {
            for (int i = 0; i < 2000 && !condition(); ++i) step();
            return condition();
        };
        const glm::vec2 court{270.0f, 430.0f};
        auto press = [&](glm::vec2 at) { step([at](engine::Input& in) { in.OnPointerDown(at); }); };
        auto release = [&](glm::vec2 at) { step([at](engine::Input& in) { in.OnPointerUp(at); }); };

        ASSERT_TRUE(until([&] { return machine.CurrentState() == machine.TrainingIntroState.get(); }));
        for (int i = 0; i < 20; ++i) step();
        press(court);
        ASSERT_TRUE(until([&] { return machine.IsCurrentTrainingState(); }));
        release(court);
        machine.SetVersusState();
        auto* versus = VersusCanvasController::Instance();
        ASSERT_TRUE(until([&] { return versus->IsShown() && versus->GetCanvasGroup()->Alpha() > 0.99f; }));
        for (int i = 0; i < 30; ++i) step(); // the progress strip fades in too
        if (const char* keep = std::getenv("DRIBBLON_VERSUS_SHOT")) engine::SaveScreenshot(renderer, keep);
        const auto corners = engine::RectTransform::Of(versus->m_matchButton->GetGameObject()).WorldCorners();
        const glm::vec2 play = glm::vec2((corners[0] + corners[2]) * 0.5f);
        press(play);
        release(play);
        ASSERT_EQ(machine.CurrentState(), machine.MatchIntroState.get());
        for (int i = 0; i < 40; ++i) step();
        press(court);
        ASSERT_TRUE(until([&] { return machine.IsCurrentMatchState(); }));
        release(court);
        // A few seconds of play at each spot of the match's zone: both shoot, the clock runs.
        auto playFor = [&](float seconds) {
            const auto started = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - started < std::chrono::duration<float>(seconds)) step();
        };
        playFor(2.0f);
        const ShootZone& zone = ShootZoneManager::Instance()->m_shootZones[1];
        const OpponentTeamData& team = OpponentTeamManager::Instance()->CurrentTeamData();
        const OpponentTeamData& park = OpponentTeamManager::Instance()->m_opponentTeamsData->DefaultTeamData();
        for (size_t spot = 0; spot < zone.m_subZones.size(); ++spot) {
            SCOPED_TRACE(zone.m_subZones[spot].m_name);
            zone.m_subZones[spot].LoadSubZoneData(true);
            playFor(1.5f); // the camera's move
            ASSERT_TRUE(machine.IsCurrentMatchState());

            Pixels shot;
            ASSERT_TRUE(renderer.ReadLastFrame(shot.rgba, shot.width, shot.height));
            if (const char* keep = std::getenv("DRIBBLON_MATCH_SHOT"))
                engine::SaveScreenshot(renderer, std::string(keep) + "." + std::to_string(spot) + ".png");
            // Lit surfaces are darker or lighter than their base colour; matching the hue keeps
            // the other surfaces out.
            EXPECT_GT(shot.Count(team.jerseyColor, 0.03f), 150) << "the opponent in its team's jersey";
            EXPECT_GT(shot.Count({0.12f, 0.32f, 0.78f, 1.0f}, 0.03f), 150) << "the user in blue";
            // The floor in front of the players wears the team's two paints, none of the park's
            // (the sunlit floor washes out towards white, hence the wider hue).
            const glm::vec2 floorTo{1.0f, 0.4f};
            const int floor = static_cast<int>(0.4f * static_cast<float>(shot.width * shot.height));
            auto paint = [&](const OpponentTeamData& t) {
                return shot.Count(t.courtColor, 0.06f, {0, 0}, floorTo) + shot.Count(t.keyColor, 0.06f, {0, 0}, floorTo);
            };
            const int teamPaint = paint(team), parkPaint = paint(park);
            EXPECT_GT(teamPaint, floor / 3) << "the floor in the team's court colours";
            EXPECT_LT(parkPaint, floor / 50) << "the park's paint is gone";
            // The scoreboard at the top: its blue and red score boxes and the gold clock.
            const glm::vec2 top{0.0f, 0.8f};
            EXPECT_GT(shot.Count({0.2f, 0.5f, 0.92f, 1.0f}, 0.03f, top), 500) << "the user's score box";
            EXPECT_GT(shot.Count({0.9f, 0.25f, 0.25f, 1.0f}, 0.03f, top), 500) << "the opponent's score box";
            EXPECT_GT(shot.Count({1.0f, 0.84f, 0.25f, 1.0f}, 0.03f, top), 50) << "the clock's digits";
        }
        renderer.ReleaseGl();
    }
    static engine::RemoteConfig empty;
    RemoteConfigUtility::Install(empty, "1.0");
}

} // namespace
