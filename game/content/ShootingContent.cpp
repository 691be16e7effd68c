#include "game/content/ShootingContent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "game/players/FigureBuilder.h"
#include "game/players/PlayerExhaustController.h"
#include "game/players/PlayerMoneyController.h"
#include "game/players/PlayerStats.h"
#include "game/players/PlayerStatsTables.h"
#include "game/players/PlayerVisuals.h"
#include "game/players/UserStatSetter.h"
#include "game/shooting/ShootBarCanvasController.h"
#include "game/shooting/ShootBarInteractor.h"
#include "game/shooting/ShootBarPerfectEffect.h"
#include "game/shooting/ShootBarSetter.h"
#include "game/shooting/ShootController.h"
#include "game/shooting/ShootInputController.h"
#include "game/shooting/ShootMeterData.h"
#include "game/shooting/ShootMeterFeedbacks.h"
#include "game/shooting/SizeDeltaToColliderMatcher.h"
#include "game/shooting/StaminaBarCanvasController.h"
#include "game/shooting/UserAccuracyController.h"
#include "game/shooting/UserPlayer.h"
#include "game/ui/ShineEffect.h"

namespace game {

namespace {

// Canvas units are metres: the marker travels 1 m, from 0.75 m to 1.75 m above the floor.
constexpr float BAR_WIDTH = 0.16f;
constexpr float MARKER_WIDTH = 0.26f;
constexpr float MARKER_HEIGHT = 0.035f;
constexpr float MARKER_PROBE = 0.004f; // the marker's trigger: a thin line through its middle
constexpr float BAND_DEPTH = 0.05f;
constexpr float SPRITE_UNITS = 0.0025f; // nine-slice corners of "rounded_30px" become ~8 cm
const glm::vec3 METER_OFFSET{0.72f, 1.25f, 0.0f};
const glm::vec3 STAMINA_OFFSET{0.0f, 2.28f, 0.0f};

const glm::vec4 kOrange{1.0f, 0.55f, 0.10f, 1.0f};
const glm::vec4 kGreen{0.22f, 0.86f, 0.36f, 1.0f};
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

engine::GameObject& UiChild(engine::GameObject& parent, const char* name) {
    engine::GameObject& child = parent.GetScene().CreateGameObject(name, &parent);
    child.SetLayer(parent.Layer());
    engine::RectTransform::Of(child);
    return child;
}

engine::Image& AddImage(engine::GameObject& object, const glm::vec4& colour, const char* sprite = "rounded_30px") {
    auto* image = object.AddComponent<engine::Image>();
    image->SetSprite(sprite);
    image->SetType(engine::ImageType::Sliced);
    image->SetPixelsPerUnitMultiplier(SPRITE_UNITS);
    image->SetColor(colour);
    image->SetRaycastTarget(false); // decoration: touches go to the court
    return *image;
}

engine::Image& AddFill(engine::GameObject& object, const glm::vec4& colour, engine::FillMethod method) {
    auto* image = object.AddComponent<engine::Image>();
    image->SetSprite("rounded_30px");
    image->SetType(engine::ImageType::Filled);
    image->SetFillMethod(method);
    image->SetFillOrigin(static_cast<int>(engine::FillOrigin::LeftOrBottom));
    image->SetColor(colour);
    image->SetRaycastTarget(false);
    return *image;
}

engine::BoxCollider& AddBandVolume(engine::GameObject& band, const char* tag, float width) {
    band.SetTag(tag);
    auto* box = band.AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({width, 0.1f, BAND_DEPTH});
    return *box;
}

engine::GameObject& WorldCanvas(engine::GameObject& parent, const char* name, glm::vec2 size) {
    engine::GameObject& root = parent.GetScene().CreateGameObject(name, &parent);
    root.SetLayer(SHOOT_METER_LAYER);
    auto* canvas = root.AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::CanvasRenderMode::WorldSpace);
    canvas->SetRaycastable(false);
    root.AddComponent<engine::CanvasGroup>();
    engine::RectTransform& rect = engine::RectTransform::Of(root);
    rect.SetSizeDelta(size);
    return root;
}

// The meter: a dark rounded bar, the orange band with the green one at its centre, a white
// climbing fill and a white marker line, each band with its trigger volume.
ShootBarCanvasController& BuildMeter(engine::GameObject& player) {
    engine::GameObject& root = WorldCanvas(player, "ShootMeterCanvas", {BAR_WIDTH, 1.0f});
    root.GetComponent<engine::CanvasGroup>()->SetAlpha(0.0f); // hidden until the first press
    root.GetTransform().SetLocalPosition(METER_OFFSET);
    engine::RectTransform::Of(root).SetAnchoredPosition({METER_OFFSET.x, METER_OFFSET.y});
    auto* data = root.AddComponent<ShootMeterData>();

    engine::GameObject& frame = UiChild(root, "Background");
    engine::RectTransform::Of(frame).Stretch({-0.035f, -0.035f, -0.035f, -0.035f});
    engine::Image& background = AddImage(frame, {0.12f, 0.13f, 0.17f, 0.88f});

    engine::GameObject& blue = UiChild(root, "BlueCover");
    engine::RectTransform::Of(blue).Stretch({-0.02f, -0.02f, -0.02f, -0.02f});
    engine::Image& blueCover = AddImage(blue, {0.25f, 0.55f, 1.0f, 0.45f});

    engine::GameObject& fill = UiChild(root, "WhiteFill");
    engine::RectTransform::Of(fill).Stretch();
    data->m_whiteImage = &AddFill(fill, {1.0f, 1.0f, 1.0f, 0.28f}, engine::FillMethod::Vertical);

    engine::GameObject& orange = UiChild(root, "OrangeBand");
    engine::RectTransform& orangeRect = engine::RectTransform::Of(orange);
    orangeRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    orangeRect.SetPivot({0.5f, 0.5f});
    orangeRect.SetSizeDelta({BAR_WIDTH, 0.5f});
    data->m_orangeImage = &AddImage(orange, kOrange);
    auto* orangeMatcher = orange.AddComponent<SizeDeltaToColliderMatcher>();
    orangeMatcher->ColliderToExtend = &AddBandVolume(orange, ShootBarInteractor::ORANGE_TAG, BAR_WIDTH);
    orangeMatcher->ReferenceRect = &orangeRect;
    data->m_orangeMatcher = orangeMatcher;

    engine::GameObject& green = UiChild(orange, "GreenBand");
    engine::RectTransform& greenRect = engine::RectTransform::Of(green);
    greenRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    greenRect.SetPivot({0.5f, 0.5f});
    greenRect.SetSizeDelta({BAR_WIDTH, 0.1f});
    data->m_greenImage = &AddImage(green, kGreen);
    auto* greenMatcher = green.AddComponent<SizeDeltaToColliderMatcher>();
    greenMatcher->ColliderToExtend = &AddBandVolume(green, ShootBarInteractor::GREEN_TAG, BAR_WIDTH);
    greenMatcher->ReferenceRect = &greenRect;
    data->m_greenMatcher = greenMatcher;

    engine::GameObject& flash = UiChild(root, "PerfectEffect");
    engine::RectTransform::Of(flash).Stretch();
    auto* perfect = flash.AddComponent<ShootBarPerfectEffect>();
    perfect->m_greenEffectImage = &AddFill(flash, {0.45f, 1.0f, 0.55f, 0.0f}, engine::FillMethod::Vertical);

    engine::GameObject& shineMask = UiChild(root, "ShineMask");
    engine::RectTransform::Of(shineMask).Stretch();
    shineMask.AddComponent<engine::RectMask>();
    engine::GameObject& shineStrip = UiChild(shineMask, "Shine");
    engine::RectTransform& shineRect = engine::RectTransform::Of(shineStrip);
    shineRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    shineRect.SetSizeDelta({BAR_WIDTH, 0.09f});
    AddImage(shineStrip, {1.0f, 1.0f, 1.0f, 0.22f});
    auto* shine = shineStrip.AddComponent<ShineEffect>();
    shine->m_shineStart = {0.0f, -0.6f};
    shine->m_shineEnd = {0.0f, 0.6f};
    shine->m_duration = 0.7f;

    engine::GameObject& glow = UiChild(root, "WhiteGlow");
    engine::RectTransform::Of(glow).Stretch({-0.06f, -0.06f, -0.06f, -0.06f});
    engine::Image& whiteGlow = AddImage(glow, {1.0f, 1.0f, 1.0f, 0.35f});

    engine::GameObject& marker = UiChild(root, "Marker");
    engine::RectTransform& markerRect = engine::RectTransform::Of(marker);
    markerRect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    markerRect.SetPivot({0.5f, 0.5f});
    markerRect.SetSizeDelta({MARKER_WIDTH, MARKER_HEIGHT});
    AddImage(marker, kWhite, "rounded_8px");
    auto* probe = marker.AddComponent<engine::BoxCollider>();
    probe->SetIsTrigger(true);
    probe->SetSize({MARKER_WIDTH, MARKER_PROBE, BAND_DEPTH});
    auto* body = marker.AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* interactor = marker.AddComponent<ShootBarInteractor>();
    data->m_whiteRectTransform = &markerRect;

    auto* feedbacks = root.AddComponent<ShootMeterFeedbacks>();
    feedbacks->m_shootBarPerfectEffect = perfect;
    feedbacks->m_whiteGlow = &whiteGlow;
    feedbacks->m_blueCover = &blueCover;
    feedbacks->m_grayBg = &background;
    feedbacks->m_bgGrayColor = background.Color();

    auto* controller = root.AddComponent<ShootBarCanvasController>();
    controller->m_shineEffect = shine;
    controller->m_shootBarInteractor = interactor;
    controller->m_shootMeterFeedbacks = feedbacks;

    data->SetOrangeHeight(0.5f);
    data->SetGreenHeight(0.1f);
    data->SetOrangePosY(0.5f);
    data->SetOrangePivot(OrangePivot::Top);
    data->SetWhiteFillAmount(0.0f);
    return *controller;
}

StaminaBarCanvasController& BuildStaminaBar(engine::GameObject& player) {
    engine::GameObject& root = WorldCanvas(player, "StaminaBarCanvas", {0.62f, 0.085f});
    root.GetTransform().SetLocalPosition(STAMINA_OFFSET);
    engine::RectTransform::Of(root).SetAnchoredPosition({STAMINA_OFFSET.x, STAMINA_OFFSET.y});

    engine::GameObject& frame = UiChild(root, "Background");
    engine::RectTransform::Of(frame).Stretch({-0.018f, -0.018f, -0.018f, -0.018f});
    AddImage(frame, {0.10f, 0.11f, 0.14f, 0.85f});

    engine::GameObject& fill = UiChild(root, "Fill");
    engine::RectTransform::Of(fill).Stretch();
    auto* controller = root.AddComponent<StaminaBarCanvasController>();
    controller->m_barImage = &AddFill(fill, kGreen, engine::FillMethod::Horizontal);
    controller->m_staminaGradientColor = engine::Gradient(
        {{0.0f, {0.22f, 0.86f, 0.36f}}, {0.55f, {1.0f, 0.82f, 0.15f}}, {0.85f, {1.0f, 0.40f, 0.12f}}, {1.0f, {0.92f, 0.16f, 0.14f}}},
        {{0.0f, 1.0f}, {1.0f, 1.0f}});
    return *controller;
}

void BuildUserPlayer(engine::GameObject& root) {
    root.SetName("UserPlayer");
    // Statistics first: the setter's Start must fill them before the accuracy draw.
    root.AddComponent<PlayerStats>();
    root.AddComponent<UserStatSetter>();
    root.AddComponent<PlayerExhaustController>();

    FigureDef look;
    look.name = "UserFigure";
    look.jerseyColor = {0.12f, 0.32f, 0.78f, 1.0f};
    look.shortsColor = {0.10f, 0.26f, 0.66f, 1.0f};
    look.number = 7;
    engine::GameObject& figureRoot = BuildFigure(root.GetScene(), root, look);
    auto* figure = figureRoot.GetComponent<CharacterFigure>();
    if (figure) AddPlayerVisuals(root, *figure);

    auto* setter = root.AddComponent<ShootBarSetter>();
    setter->m_exhaustEffectToShootBarSpeedStartTime = 0.2f;
    setter->m_exhaustEffectToShootBarLengthStartTime = 0.4f;
    root.AddComponent<UserAccuracyController>();
    auto* shooter = root.AddComponent<ShootController>();
    if (figure && figure->ball) shooter->m_copyBall = &figure->ball->GetTransform();
    root.AddComponent<ShootInputController>();
    root.AddComponent<PlayerMoneyController>();

    BuildMeter(root);
    BuildStaminaBar(root);
    root.AddComponent<UserPlayer>();
}

} // namespace

void IsolateShootMeterLayer(engine::PhysicsWorld& world) {
    for (int layer = 0; layer < engine::PhysicsWorld::LAYER_COUNT; ++layer)
        if (layer != SHOOT_METER_LAYER) world.IgnoreLayerCollision(SHOOT_METER_LAYER, layer, true);
}

void RegisterShootingTemplates(engine::Runtime& runtime, const GameData& data) {
    PlayerStatsTables::SetCurrent(PlayerStatsTables::Load(data.folder));
    runtime.GetTemplates().Register({USER_PLAYER_TEMPLATE, [](engine::GameObject& root) { BuildUserPlayer(root); }});
}

void BuildShootingScene(engine::Runtime& runtime, const GameData&) {
    if (auto* world = runtime.GetSystem<engine::PhysicsWorld>())
        IsolateShootMeterLayer(*world);
    else
        engine::Log::Warning("shooting: no physics world; the shoot meter's bands will not be detected");
}

} // namespace game
