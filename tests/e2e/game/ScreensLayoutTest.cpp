// The game's real scene drawn through the renderer at screen shapes from 3:4 to 9:21 (and the two
// window shapes first reported), in every zone, with the screens a player sees together: nothing
// is cut by the screen's edges, covers the ring and net, or lies on another screen; the basket
// texts and the stamina bar stay clear of the hoop and its pole. Fixed 1/60 s frames, so the
// pictures repeat: DRIBBLON_SCREEN_DUMP=DIR keeps them (DIR/<shape>_zone<N>_<screens>.png).
// Without a display every test skips; CTest runs this binary under xvfb-run.
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextElement.h"
#include "game/content/GameScene.h"
#include "game/core/StateMachine.h"
#include "game/boosters/BoostManager.h"
#include "game/economy/BoosterButtonCanvasController.h"
#include "game/economy/FailCanvasController.h"
#include "game/economy/FreeBoostCanvasController.h"
#include "game/economy/HalftimeCanvasController.h"
#include "game/economy/SuccessCanvasController.h"
#include "game/flow/GameFlowStates.h"
#include "game/players/LeaderboardCanvasController.h"
#include "game/ui/CanvasContainerResizer.h"
#include "game/economy/CurrencyCanvasController.h"
#include "game/economy/UpgradeCanvasController.h"
#include "game/economy/UpgradeLines.h"
#include "game/shooting/AnimatedText.h"
#include "game/shooting/AnimatedTextCanvasController.h"
#include "game/shooting/Basket.h"
#include "game/shooting/ProgressBarUiController.h"
#include "game/shooting/ShootZoneManager.h"
#include "game/ui/GameplayCanvas.h"
#include "game/ui/HoldToPlayCanvasController.h"
#include "game/ui/HoveringTextCanvasController.h"
#include "game/ui/TrainingCanvasController.h"
#include "tests/game/core/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace game;

struct Shape {
    const char* name;
    int width, height;
    friend void PrintTo(const Shape& shape, std::ostream* out) {
        *out << shape.name << " " << shape.width << "x" << shape.height;
    }
};

class ScreensLayout : public ::testing::TestWithParam<Shape> {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        engine::WindowOptions options;
        options.width = 270;
        options.height = 480;
        options.hidden = true;
        options.vsync = false;
        window = engine::Window::Create(options, &error).release();
        if (!window)
            skipReason = error;
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }

    void SetUp() override {
        if (!window)
            GTEST_SKIP() << "no GL context: " << skipReason;
        game = std::make_unique<gametest::GameHeadless>();
        engine::Runtime& runtime = *game->runtime;
        runtime.GetScreen().width = GetParam().width;
        runtime.GetScreen().height = GetParam().height;
        GameScene::AddSystems(runtime);
        GameScene::Build(runtime, GameData::Load(std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data"));
        renderer = &runtime.AddSystem<engine::Renderer>(runtime);
        renderer->SetPresentToWindow(false);
    }
    void TearDown() override {
        if (renderer)
            renderer->ReleaseGl();
        game.reset();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            game->runtime->Frame(1.0f / 60, 1.0f / 60);
    }

    // Draws the current frame; keeps it when asked to.
    void Shot(const std::string& screen) {
        renderer->Render({GetParam().width, GetParam().height});
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
        ASSERT_TRUE(renderer->ReadLastFrame(rgba, width, height));
        ASSERT_EQ(width, GetParam().width);
        if (const char* dump = std::getenv("DRIBBLON_SCREEN_DUMP"))
            engine::WritePng(std::string(dump) + "/" + GetParam().name + "_" + screen + ".png", width, height,
                             rgba);
    }

    static void HideAll() {
        CurrencyCanvasController::Instance()->HideImmediate();
        HoldToPlayCanvasController::Instance()->HideImmediate();
        TrainingCanvasController::Instance()->HideImmediate();
        UpgradeCanvasController::Instance()->HideImmediate();
        BoosterButtonCanvasController::Instance()->HideImmediate();
        GameplayCanvas::Instance()->HideImmediate();
        ProgressBarUiController::Instance()->HideImmediate();
        HoveringTextCanvasController::Instance->ParentCanvas->SetEnabled(false);
    }

    static inline engine::Window* window = nullptr;
    static inline std::string skipReason;
    std::unique_ptr<gametest::GameHeadless> game;
    engine::Renderer* renderer = nullptr;
};

// A screen-pixel box, origin at the bottom-left like the overlay canvases.
struct Box {
    glm::vec2 min{1e9f}, max{-1e9f};
    void Add(glm::vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool Overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    bool InsideScreen(glm::vec2 screen) const {
        constexpr float SLACK = 1.0f; // rounding of the layout
        return min.x >= -SLACK && min.y >= -SLACK && max.x <= screen.x + SLACK && max.y <= screen.y + SLACK;
    }
    friend std::ostream& operator<<(std::ostream& out, const Box& b) {
        return out << "(" << b.min.x << ", " << b.min.y << ")-(" << b.max.x << ", " << b.max.y << ")";
    }
};

// Every drawn element of the shown screens, by its path in the scene.
struct Drawn {
    std::string name;
    Box box;
};

std::string PathOf(const engine::GameObject& object) {
    std::string path = object.Name();
    for (const engine::GameObject* o = object.Parent(); o; o = o->Parent())
        path = o->Name() + "/" + path;
    return path;
}

float GroupAlpha(const engine::GameObject& object) {
    float alpha = 1.0f;
    for (const engine::GameObject* o = &object; o; o = o->Parent())
        if (const auto* group = o->GetComponent<engine::CanvasGroup>())
            alpha *= group->Alpha();
    return alpha;
}

bool Clipped(const engine::GameObject& object) {
    for (const engine::GameObject* o = object.Parent(); o; o = o->Parent())
        if (o->GetComponent<engine::RectMask>())
            return true;
    return false;
}

std::vector<Drawn> ShownOverlayGraphics(engine::Scene& scene) {
    std::vector<Drawn> out;
    for (engine::Graphic* graphic : scene.FindObjectsOfType<engine::Graphic>()) {
        const engine::GameObject& object = graphic->GetGameObject();
        const auto* canvas = object.GetComponentInParent<engine::Canvas>();
        if (!canvas || !canvas->IsActiveAndEnabled() ||
            canvas->RenderMode() != engine::CanvasRenderMode::ScreenSpaceOverlay)
            continue;
        if (!graphic->IsActiveAndEnabled() || graphic->Color().a * GroupAlpha(object) < 0.02f ||
            Clipped(object))
            continue;
        if (const auto* text = dynamic_cast<const engine::TextElement*>(graphic);
            text && text->Text().empty())
            continue;
        Drawn drawn{PathOf(object), {}};
        for (const glm::vec3& corner :
             engine::RectTransform::Of(const_cast<engine::GameObject&>(object)).WorldCorners())
            drawn.box.Add(glm::vec2(corner));
        const glm::vec2 size = drawn.box.max - drawn.box.min;
        if (size.x >= 1.0f && size.y >= 1.0f)
            out.push_back(drawn); // popped texts rest at scale 0
    }
    return out;
}

Box Project(const engine::Camera& camera, const std::vector<glm::vec3>& points) {
    Box box;
    for (const glm::vec3& p : points)
        box.Add(glm::vec2(camera.WorldToScreenPoint(p)));
    return box;
}

std::vector<glm::vec3> Corners(const engine::Bounds& b) {
    std::vector<glm::vec3> out;
    for (int i = 0; i < 8; ++i)
        out.push_back({i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z});
    return out;
}

// The screen box of the first renderer on an object of that name, grown downwards by `below`
// metres (the net hangs under the ring).
Box RendererBox(engine::Scene& scene, const engine::Camera& camera, const char* name, float below = 0.0f) {
    for (engine::MeshRenderer* renderer : scene.FindObjectsOfType<engine::MeshRenderer>())
        if (renderer->GetGameObject().Name() == name) {
            engine::Bounds bounds = renderer->WorldBounds();
            bounds.min.y -= below;
            return Project(camera, Corners(bounds));
        }
    ADD_FAILURE() << "no " << name << " in the scene";
    return {};
}

constexpr float NET_HEIGHT = 0.42f;

class ScreensLayoutCheck : public ScreensLayout {
  protected:
    glm::vec2 ScreenSize() const { return {float(GetParam().width), float(GetParam().height)}; }
    engine::Camera& MainCamera() { return *engine::Camera::Main(game->scene); }
    Box Hoop() { return RendererBox(game->scene, MainCamera(), "Ring", NET_HEIGHT); }

    // Nothing drawn on the screens is cut by the screen's edges or covers the ring and net.
    void CheckScreens(const std::string& what) {
        const Box hoop = Hoop();
        ASSERT_TRUE(hoop.InsideScreen(ScreenSize())) << what << ": the hoop is off the screen " << hoop;
        const std::vector<Drawn> shown = ShownOverlayGraphics(game->scene);
        for (const Drawn& d : shown) {
            EXPECT_TRUE(d.box.InsideScreen(ScreenSize())) << what << ": " << d.name << " is cut: " << d.box;
            EXPECT_FALSE(d.box.Overlaps(hoop))
                << what << ": " << d.name << " " << d.box << " covers the hoop " << hoop;
            // Screens shown together never lie on one another.
            for (const Drawn& other : shown)
                if (Screen(d.name) < Screen(other.name)) {
                    EXPECT_FALSE(d.box.Overlaps(other.box)) << what << ": " << d.name << " " << d.box
                                                            << " meets " << other.name << " " << other.box;
                }
        }
    }

    static std::string Screen(const std::string& path) { return path.substr(0, path.find('/')); }

    // The world-space bar's corners on the screen.
    Box WorldCanvasBox(const char* name) {
        engine::GameObject* object = nullptr;
        for (engine::Canvas* canvas : game->scene.FindObjectsOfType<engine::Canvas>())
            if (canvas->GetGameObject().Name() == name)
                object = &canvas->GetGameObject();
        if (!object) {
            ADD_FAILURE() << "no " << name;
            return {};
        }
        const auto corners = engine::RectTransform::Of(*object).WorldCorners();
        return Project(MainCamera(), {corners.begin(), corners.end()});
    }

    void LoadZone(int index) {
        ShootZoneManager& zones = *ShootZoneManager::Instance();
        zones.LoadZone(zones.m_shootZones.at(index).m_subZones.at(0), false);
        Frames(90); // the camera settles behind the player
    }
};

TEST_P(ScreensLayoutCheck, NothingIsCutOrCoversTheHoopInAnyZone) {
    Frames(150); // the start: the training screens fade in over the court
    const int zoneCount = static_cast<int>(ShootZoneManager::Instance()->m_shootZones.size());
    for (int zone = 0; zone < zoneCount; ++zone) {
        LoadZone(zone);
        const std::string where = "zone " + std::to_string(zone);
        const std::vector<std::pair<const char*, std::function<void()>>> screens = {
            // Training once an upgrade was bought: every training screen at once, online buttons on.
            {"training",
             [] {
                 TrainingCanvasController::Instance()->Show();
                 TrainingCanvasController::Instance()->SetRemoteButton(true);
                 UpgradeCanvasController::Instance()->Show();
                 BoosterButtonCanvasController::Instance()->Show();
                 BoosterButtonCanvasController::Instance()->ShowAccuracyButton([] {});
                 AccuracyUpgrader::Instance->m_boosterTime->SetActive(true); // its boost's clock
                 CurrencyCanvasController::Instance()->Show();
                 ProgressBarUiController::Instance()->Show();
             }},
            // The first training: the prompt instead of the match screen.
            {"first",
             [] {
                 HoldToPlayCanvasController::Instance()->Show();
                 UpgradeCanvasController::Instance()->Show();
                 BoosterButtonCanvasController::Instance()->Show();
                 CurrencyCanvasController::Instance()->Show();
                 ProgressBarUiController::Instance()->Show();
             }},
            {"gameplay", [] { GameplayCanvas::Instance()->Show(); }},
            // A match keeps the money bar up beside the scoreboard.
            {"match",
             [] {
                 GameplayCanvas::Instance()->Show();
                 CurrencyCanvasController::Instance()->Show();
             }},
            {"hovering", [] { HoveringTextCanvasController::Instance->PlayAnimation("LEVEL UP!"); }},
        };
        for (const auto& [name, show] : screens) {
            HideAll();
            show();
            Frames(30);
            Shot("zone" + std::to_string(zone) + "_" + name);
            CheckScreens(where + " " + name);
        }

        // A perfect shot's texts pop under the net, clear of the hoop and of the bars.
        HideAll();
        ProgressBarUiController::Instance()->Show();
        CurrencyCanvasController::Instance()->Show();
        Frames(20);
        AnimatedTextCanvasController& texts = *AnimatedTextCanvasController::Instance();
        StateMachine::Instance()->Basket->SetWorldPosOfBasketTexts();
        // The punch's length is drawn at random (overshooting on the way); fixed here so the
        // texts are measured at their full size, whatever the random stream before.
        for (PunchableText* text : {texts.PerfectText(), texts.MoneyText()}) text->m_durationRandomness = 0.0f;
        texts.PerfectText()->ShowText();
        texts.MoneyText()->GetTmp()->SetText("+12");
        texts.MoneyText()->ShowText();
        Frames(25);
        Shot("zone" + std::to_string(zone) + "_perfect");
        CheckScreens(where + " perfect");
        const std::vector<Drawn> shown = ShownOverlayGraphics(game->scene);
        for (const char* text : {"PerfectText", "MoneyText"})
            EXPECT_TRUE(std::any_of(
                shown.begin(), shown.end(),
                [&](const Drawn& d) { return d.name == std::string("AnimatedTextCanvas/") + text; }))
                << where << ": " << text << " is not shown";

        // The stamina bar reads with the player, not with the hoop or its pole.
        const Box stamina = WorldCanvasBox("StaminaBarCanvas");
        EXPECT_TRUE(stamina.InsideScreen(ScreenSize())) << where << ": the stamina bar is cut " << stamina;
        EXPECT_FALSE(stamina.Overlaps(Hoop()))
            << where << ": the stamina bar " << stamina << " meets the hoop";
        const Box pole = RendererBox(game->scene, MainCamera(), "Pole");
        EXPECT_FALSE(stamina.Overlaps(pole))
            << where << ": the stamina bar " << stamina << " meets the pole " << pole;
    }
}

// The full-screen offers and results, each alone over the court with a banner below: nothing is
// cut, no text lies on another text, and nothing but the backdrop reaches into the banner.
TEST_P(ScreensLayoutCheck, ResultScreensAndOffersFitEveryShapeAboveTheBanner) {
    Frames(150);
    CanvasContainerResizerManager::Instance->UpdateCanvasScales(true);
    StateMachine& machine = *StateMachine::Instance();
    BoostManager& boosts = *BoostManager::Instance();
    auto hideResults = [&] {
        SuccessCanvasController::Instance()->HideImmediate();
        FailCanvasController::Instance()->HideImmediate();
        HalftimeCanvasController::Instance()->HideImmediate();
        boosts.m_cheerleaderBooster.m_boosterCanvas->HideImmediate();
        boosts.m_drinkingBooster.m_boosterCanvas->HideImmediate();
        LeaderboardCanvasController::Instance()->HideImmediate();
    };
    const std::vector<std::pair<const char*, std::function<void()>>> screens = {
        {"win", [&] { machine.MatchFinishState->ShowWinCanvas(42, 36); }},
        {"fail", [&] { machine.MatchFinishState->ShowFailCanvas(30, 39); }},
        {"fail_leaderboard",
         [&] {
             machine.MatchFinishState->IsSecondChance = true;
             machine.MatchFinishState->ShowFailCanvas(30, 39);
         }},
        {"halftime_stamina", [] { HalftimeCanvasController::Instance()->Show(true, {}, {}); }},
        {"halftime_accuracy", [] { HalftimeCanvasController::Instance()->Show(false, {}, {}); }},
        {"free_accuracy", [&] { boosts.m_cheerleaderBooster.m_boosterCanvas->Show([] {}); }},
        {"free_stamina", [&] { boosts.m_drinkingBooster.m_boosterCanvas->Show([] {}); }},
    };
    for (const auto& [name, show] : screens) {
        SCOPED_TRACE(name);
        HideAll();
        hideResults();
        show();
        Frames(150); // faded in; the win screen's plain reward is up after its 2 seconds
        Shot(name);
        const std::vector<Drawn> shown = ShownOverlayGraphics(game->scene);
        ASSERT_FALSE(shown.empty());
        // The banner is the resizers' bottom offset, in the canvases' units (they all scale alike).
        float scale = 1.0f;
        for (engine::Canvas* canvas : game->scene.FindObjectsOfType<engine::Canvas>())
            if (canvas->IsActiveAndEnabled() && canvas->RenderMode() == engine::CanvasRenderMode::ScreenSpaceOverlay)
                scale = canvas->ScaleFactor();
        const float banner = CanvasContainerResizer{}.OffsetBottom * scale;
        for (const Drawn& d : shown) {
            EXPECT_TRUE(d.box.InsideScreen(ScreenSize())) << d.name << " is cut: " << d.box;
            // The leaderboard shown under a result is the league's own screen.
            if (d.name.find("/Backdrop") == std::string::npos && Screen(d.name) != "LeaderboardCanvas") {
                EXPECT_GE(d.box.min.y, banner - 1.0f) << d.name << " " << d.box << " reaches into the banner";
            }
        }
        // Texts (not their shadows, which sit under them) never lie on one another.
        std::set<std::string> textPaths;
        for (engine::TextElement* text : game->scene.FindObjectsOfType<engine::TextElement>())
            if (text->GetGameObject().Name() != "Shadow") textPaths.insert(PathOf(text->GetGameObject()));
        std::vector<const Drawn*> texts;
        for (const Drawn& d : shown)
            if (textPaths.count(d.name)) texts.push_back(&d);
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(texts[i]->box.Overlaps(texts[j]->box))
                    << texts[i]->name << " " << texts[i]->box << " meets " << texts[j]->name << " " << texts[j]->box;
    }
    hideResults();
}

// Phones and tablets in portrait, from 3:4 to 9:21, and the two window shapes first reported.
INSTANTIATE_TEST_SUITE_P(Shapes, ScreensLayoutCheck,
                         ::testing::Values(Shape{"tablet", 720, 960}, Shape{"phone", 540, 960},
                                           Shape{"tall", 412, 960}, Shape{"short", 540, 600},
                                           Shape{"narrow", 300, 960}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
