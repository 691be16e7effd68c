/*
 * Turns the challenge JSON into a manager, one playable state and three canvases that start
 * hidden. BuildChallengeScene is the way in: it loads the asset, copies the zones, court and ball
 * into the state, and registers the floor marker under the same name the state is given, which is
 * all that links the two. The canvas builders then find their widgets by path in the built screens
 * and give pointers to the controllers. The number of zones also reaches the over screen, where it
 * decides which labels show and how far the cursor travels.
 */
#include "game/content/ChallengeContent.h"

#include "engine/core/GameObject.h"
#include "engine/storage/JsonAsset.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextElement.h"
#include "engine/ui/ScreenBuilder.h"
#include "game/content/ChallengeAsset.h"
#include "game/core/StateMachine.h"
#include "game/economy/ChallengeCanvases.h"
#include "game/economy/ChallengeManager.h"
#include "game/flow/KorvanChallengeState.h"
#include "game/ui/ShineEffect.h"

#include <memory>
#include <string>

namespace game {
namespace {

constexpr const char* ZONE_MARKER_TEMPLATE = "ChallengeZoneMarker";

// A ring on the floor with its zone's multiplier: a world canvas of 300 units at 4 mm each.
void BuildZoneMarker(engine::GameObject& root) {
    root.SetName("ZoneMarker");
    engine::Scene& scene = root.GetScene();
    engine::GameObject& face = scene.CreateGameObject("Face", &root);
    auto* canvas = face.AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::CanvasRenderMode::WorldSpace);
    canvas->SetRaycastable(false);
    // The scale below makes these 300 units 1.2 m across (300 x 0.004). The ring stretches to fill
    // that, and the label's sizes shrink by the same factor.
    engine::RectTransform::Of(face).SetSizeDelta({300.0f, 300.0f});
    face.GetTransform().SetLocalScale(glm::vec3(0.004f));
    face.GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f}); // flat on the floor, read from behind the spot
    face.GetTransform().SetLocalPosition({0.0f, 0.05f, 0.0f}); // above the painted key (4.5 cm thick)
    engine::GameObject& ring = scene.CreateGameObject("Ring", &face);
    engine::RectTransform::Of(ring).Stretch();
    auto* image = ring.AddComponent<engine::Image>();
    image->SetSprite("circle_outline");
    image->SetColor({1.0f, 1.0f, 1.0f, 0.85f});
    image->SetRaycastTarget(false);
    engine::GameObject& label = scene.CreateGameObject("Label", &face);
    engine::RectTransform::Of(label).SetSizeDelta({300.0f, 160.0f});
    auto* text = label.AddComponent<engine::TextElement>();
    text->SetFontSize(120.0f);
    text->SetBold(true);
    text->SetRaycastTarget(false);
}

void BuildChallengeCanvas(engine::Scene& scene, const ScreensAsset& screens) {
    engine::BuiltScreen screen = screens.Build(scene, "challenge");
    auto* canvas = screen.Canvas().AddComponent<KorvanChallengeCanvas>();
    // Icon names count from 1, so Ball1 lands at index 0. Raising MISSES_ALLOWED needs as many
    // icons in the screen's layout.
    for (int i = 1; i <= KorvanChallengeState::MISSES_ALLOWED; ++i)
        canvas->m_ballIcon.push_back(&screen.ImageAt("Bar/Ball" + std::to_string(i)));
    canvas->m_zoneText = screen.Text("Bar/Zone");
    canvas->HideImmediate();
}

void BuildIntroCanvas(engine::Scene& scene, const ScreensAsset& screens) {
    engine::BuiltScreen screen = screens.Build(scene, "challengeintro");
    auto* intro = screen.Canvas().AddComponent<ChallengeIntroCanvasController>();
    intro->m_skipButton = &screen.ButtonAt("SkipButton");
    intro->m_rewardedButton = &screen.ButtonAt("Panel/PlayButton");
    auto* shine = screen.Object("Panel/PlayButton/Shine").AddComponent<ShineEffect>();
    shine->m_shineStart = {-320.0f, 0.0f};
    shine->m_shineEnd = {320.0f, 0.0f};
    intro->m_shineEffect = shine;
    intro->HideImmediate();
}

// Needs at least one zone: the cursor's range is computed from zones - 1, which is unsigned.
void BuildOverCanvas(engine::Scene& scene, const ScreensAsset& screens, size_t zones, StateMachine& machine) {
    engine::BuiltScreen screen = screens.Build(scene, "challengeover");
    auto* over = screen.Canvas().AddComponent<ChallengeOverCanvasController>();
    over->m_skipButton = &screen.ButtonAt("CollectButton");
    over->m_rewardedButton = &screen.ButtonAt("Panel/TryAgainButton");
    // One label per zone; the file holds enough for the longest series.
    for (size_t i = 1; i <= 7; ++i) {
        // Spare labels are switched off, and only the shown ones enter the list, so entry k is
        // label X(k + 1). With 5 zones, X1 to X5 show and X6 and X7 are hidden.
        engine::GameObject& label = screen.Object("Panel/Multipliers/X" + std::to_string(i));
        label.SetActive(i <= zones);
        if (i <= zones) over->m_multiplierTexts.push_back(screen.Text("Panel/Multipliers/X" + std::to_string(i)));
    }
    over->m_cursor = &engine::RectTransform::Of(screen.Object("Panel/Multipliers/Cursor"));
    over->m_cursorMinX = -330.0f;
    // Labels stand 110 units apart from -330: one zone leaves the cursor no travel, four end at 0,
    // and seven end at 330.
    over->m_cursorMaxX = -330.0f + 110.0f * static_cast<float>(zones - 1);
    over->m_moneyText = screen.Text("Panel/Money");
    // The callback runs long after this function returns, so it keeps a pointer to the machine,
    // which must outlive the canvas.
    StateMachine* machinePtr = &machine;
    over->m_onCollected = [machinePtr] { machinePtr->SetTrainIntroState(); };
    // The manager is looked up when the callback runs. With no manager or no next challenge,
    // nothing is loaded.
    over->m_onTryAgain = [] {
        if (auto* challenges = ChallengeManager::Instance())
            if (Challenge* next = challenges->GetNextChallenge()) next->LoadChallenge();
    };
    over->HideImmediate();
}

} // namespace

void BuildChallengeScene(engine::Runtime& runtime, const GameData& data, StateMachine& machine) {
    // A malformed file throws here, before any of the challenge's objects exist.
    const ChallengeAsset asset = engine::LoadJsonAsset<ChallengeAsset>(data.folder / "challenge.json", "data/challenge.json");
    engine::Scene& scene = runtime.GetScene();
    auto* manager = scene.CreateGameObject("ChallengeManager").AddComponent<ChallengeManager>();
    auto state = std::make_unique<KorvanChallengeState>();
    state->m_korvanZones = asset.zones;
    state->m_challengeMat = asset.court;
    state->m_moneyBall = asset.moneyBall;
    state->m_challengeLevel = data.levels.trainLevel;
    state->m_zoneTrainingPrefab = ZONE_MARKER_TEMPLATE;
    runtime.GetTemplates().Register({ZONE_MARKER_TEMPLATE, [](engine::GameObject& root) { BuildZoneMarker(root); }});
    // The challenge only points at the state, and m_states owns it. The pointer has to be taken
    // before the move on the next line empties the local; the state itself stays at the same
    // address.
    manager->m_challenges.push_back(Challenge{.m_challengeState = state.get()});
    manager->m_states.push_back(std::move(state));
    BuildChallengeCanvas(scene, data.screens);
    BuildIntroCanvas(scene, data.screens);
    BuildOverCanvas(scene, data.screens, asset.zones.size(), machine);
}

} // namespace game
