// One scoring shot drawn in a real window (run under Xvfb): the ball is seen above the
// ring on its way down and below it afterwards. Writes the frames as PNGs when
// BALL_SHOT_DIR names a folder. Skipped without a display.
#include "BallRig.h"

#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/storage/JsonAsset.h"
#include "engine/ui/UiSystem.h"
#include "game/content/PrefabData.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace balltest {
namespace {

// A frame read back from the renderer, four bytes to a pixel with the top row first.
struct Pixels {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    // Takes y counted from the bottom and flips it to the stored row: in an image 100 high, y 0 is
    // row 99. In an image 10 wide, row 2 and x 3 start at byte (2 * 10 + 3) * 4 = 92. There is no
    // range check, so the caller has to make one.
    glm::ivec3 At(int x, int yFromBottom) const {
        const int y = height - 1 - yFromBottom;
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

// The background colour set below is about (156, 204, 240): it passes on red but fails on green
// and blue, so sky is not taken for the ball.
bool IsBallOrange(const glm::ivec3& c) { return c.r > 150 && c.g > 50 && c.g < 150 && c.b < 90; }

TEST(ShotScreenshots, ScoringBallIsSeenAboveThenBelowTheRing) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    BallRig rig;
    std::string error;
    // The window is created before the renderer, which draws through its GL context.
    auto window = engine::Window::Create({.title = "ball shot"}, &error);
    if (!window) GTEST_SKIP() << error;
    auto& renderer = rig.runtime.AddSystem<engine::Renderer>(rig.runtime);
    rig.runtime.AddSystem<engine::UiSystem>(rig.runtime);

    const auto folder = std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data";
    const auto prefabs = engine::LoadJsonAsset<game::PrefabsAsset>(folder / "prefabs.json");
    game::RegisterPrefabs(rig.runtime, prefabs);
    engine::Scene& scene = rig.runtime.GetScene();
    {
        engine::Scene::BuildScope scope(scene);
        scene.Instantiate("ParkCourt");
        scene.Instantiate("Sun");
        // Behind and above the shooter, looking at the hoop.
        engine::GameObject& holder = scene.CreateGameObject("ShotCamera");
        holder.GetTransform().SetPosition({1.2f, 3.4f, 5.2f});
        holder.GetTransform().LookAt({0.0f, 2.8f, 10.3f});
        auto* camera = holder.AddComponent<engine::Camera>();
        camera->SetFieldOfView(50.0f);
        camera->SetBackgroundColor({0.61f, 0.8f, 0.94f, 1.0f});
    }
    const char* out = std::getenv("BALL_SHOT_DIR");
    // llvmpipe is slow: only the frames looked at are drawn.
    auto frame = [&](bool draw, const std::string& name) {
        // The game steps even when nothing is drawn, so skipping drawings does not change the
        // flight.
        rig.headless.driver.Step();
        if (!draw) return;
        renderer.Render(window->DrawableSize());
        window->Swap();
        if (out && !name.empty()) engine::SaveScreenshot(renderer, (std::filesystem::path(out) / name).string());
    };
    for (int i = 0; i < 5; ++i) frame(true, "");

    // Much nearer to the hoop than HAND and in front of the camera, with a shorter flight to
    // match.
    const glm::vec3 start{0.3f, 2.3f, 6.5f};
    game::Ball* ball = rig.Throw(false, true, rig.Area().GetPerfectTargetHitPoint()->GetPosition(), start, 1.1f);
    engine::Camera* camera = engine::Camera::Main(scene);
    ASSERT_NE(camera, nullptr);
    const glm::vec3 ring = rig.basket->GetGameObject().FindChild("Ring")->GetTransform().Position();
    bool seenAbove = false, seenBelow = false;
    for (int i = 0; i < 120; ++i) {
        // 120 steps are two seconds of play, of which every third is drawn: 40 frames.
        if (i % 3 != 0) {
            frame(false, "");
            continue;
        }
        // Every second drawn frame gets a file name. Adding 100 and dropping the first digit pads
        // the number: step 12 gives 102, so shot_02.png.
        frame(true, i % 6 == 0 ? "shot_" + std::to_string(100 + i / 6).substr(1) + ".png" : "");
        Pixels image;
        ASSERT_TRUE(renderer.ReadLastFrame(image.rgba, image.width, image.height));
        const glm::vec3 p = ball->GetTransform().Position();
        const glm::vec3 screen = camera->WorldToScreenPoint(p, {image.width, image.height});
        const int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
        // A point behind the camera or outside the image has no pixel to look at, and At would
        // read out of range.
        if (screen.z <= 0.0f || x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
        // The position alone proves nothing about drawing: the pixel at the ball's centre must
        // have its colour, so a hidden ball does not count.
        if (!IsBallOrange(image.At(x, y))) continue;
        const float horizontal = glm::length(glm::vec2(p.x - ring.x, p.z - ring.z));
        if (horizontal < 0.2f && p.y > ring.y + 0.15f) seenAbove = true;
        // Counts only after the ball was seen above, which fixes the order. With the ring at 3.0,
        // above means higher than 3.15 and below means lower than 2.8.
        if (seenAbove && horizontal < 0.3f && p.y < ring.y - 0.2f) seenBelow = true;
    }
    EXPECT_TRUE(seenAbove) << "the ball was never drawn coming down over the ring";
    EXPECT_TRUE(seenBelow) << "the ball was never drawn under the ring";
    EXPECT_EQ(rig.perfects, 1);
    // The window is declared after the rig and so is destroyed before it. GL resources are
    // released here, while the window still exists.
    renderer.ReleaseGl();
}

} // namespace
} // namespace balltest
