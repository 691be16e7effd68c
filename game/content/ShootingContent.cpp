/*
 * Builds the user player from data: statistics, figure, shooting components and two world-space
 * canvases, the shoot meter and the stamina bar. RegisterShootingTemplates loads the look once and
 * registers a template; the building happens later, each time that template runs BuildUserPlayer.
 * The meter relies on physics as well as drawing: its marker carries a probe box that meets
 * trigger boxes on the orange and green bands. IsolateShootMeterLayer keeps those volumes from
 * meeting anything on other layers, and BuildShootingScene applies it to the running world.
 */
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
#include "game/content/UserPlayerLook.h"
#include "game/players/FigureBuilder.h"
#include "game/players/PlayerExhaustController.h"
#include "game/players/PlayerMoneyController.h"
#include "game/players/PlayerStats.h"
#include "game/economy/UpgradeConfigSo.h"
#include "game/players/PlayerUniformController.h"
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

#include <memory>

namespace game {

namespace {

// Creates a child on its parent's layer. WorldCanvas puts the root on the shoot meter layer, so
// this copy carries the layer down to the bands and the marker, whose volumes depend on it.
engine::GameObject& UiChild(engine::GameObject& parent, const char* name) {
    engine::GameObject& child = parent.GetScene().CreateGameObject(name, &parent);
    child.SetLayer(parent.Layer());
    // Called for its effect on the object; the returned rect is dropped, and callers ask for it
    // again.
    engine::RectTransform::Of(child);
    return child;
}

// Adds a sliced image, which stretches its middle but not its rounded corners, so one sprite suits
// bars and bands of any proportion. spriteUnits is the sprite's scale and goes to all the parts of
// a bar, which keeps their corners alike.
engine::Image& AddImage(engine::GameObject& object, const glm::vec4& colour, float spriteUnits,
                        const char* sprite = "rounded_30px") {
    auto* image = object.AddComponent<engine::Image>();
    image->SetSprite(sprite);
    image->SetType(engine::ImageType::Sliced);
    image->SetPixelsPerUnitMultiplier(spriteUnits);
    image->SetColor(colour);
    image->SetRaycastTarget(false); // decoration: touches go to the court
    return *image;
}

// Adds an image that can be drawn in part. The one origin serves both fill methods used here:
// Vertical climbs from the bottom, for the meter, and Horizontal grows from the left, for the
// stamina bar.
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

// Gives a band its trigger box; the tag tells the orange volume from the green one. The box starts
// with a fixed height of 0.1 whatever the band's drawn height, and BuildMeter hands it to a
// matcher together with the band's rect.
engine::BoxCollider& AddBandVolume(engine::GameObject& band, const char* tag, float width, float depth) {
    band.SetTag(tag);
    auto* box = band.AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({width, 0.1f, depth});
    return *box;
}

// Common root of the meter and the stamina bar. The layer is set here, before any children are
// made, because UiChild copies it. The canvas takes no raycasts, and its group gives the caller
// one alpha for the whole canvas.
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
ShootBarCanvasController& BuildMeter(engine::GameObject& player, const ShootMeterLook& look) {
    const float units = look.spriteUnits;
    // The canvas is 1 unit tall, so heights in the look read as fractions of the bar: an orange
    // height of 0.3 would cover 30% of it.
    engine::GameObject& root = WorldCanvas(player, "ShootMeterCanvas", {look.barWidth, 1.0f});
    root.GetComponent<engine::CanvasGroup>()->SetAlpha(0.0f); // hidden until the first press
    root.GetTransform().SetLocalPosition(look.offset);
    // The local position carries the depth; the anchored position repeats the same x and y for the
    // rect.
    engine::RectTransform::Of(root).SetAnchoredPosition({look.offset.x, look.offset.y});
    auto* data = root.AddComponent<ShootMeterData>();

    engine::GameObject& frame = UiChild(root, "Background");
    // One inset value, negated, is used for all four margins.
    engine::RectTransform::Of(frame).Stretch(glm::vec4(-look.backgroundInset));
    engine::Image& background = AddImage(frame, look.backgroundColor, units);

    engine::GameObject& blue = UiChild(root, "BlueCover");
    engine::RectTransform::Of(blue).Stretch(glm::vec4(-look.blueCoverInset));
    engine::Image& blueCover = AddImage(blue, look.blueCoverColor, units);

    engine::GameObject& fill = UiChild(root, "WhiteFill");
    engine::RectTransform::Of(fill).Stretch();
    data->m_whiteImage = &AddFill(fill, look.fillColor, engine::FillMethod::Vertical);

    engine::GameObject& orange = UiChild(root, "OrangeBand");
    engine::RectTransform& orangeRect = engine::RectTransform::Of(orange);
    orangeRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    orangeRect.SetPivot({0.5f, 0.5f});
    orangeRect.SetSizeDelta({look.barWidth, look.orangeHeight});
    data->m_orangeImage = &AddImage(orange, look.orangeColor, units);
    // The matcher ties the band's trigger box to its rect. The meter data keeps both the image and
    // the matcher, so it can reach what is drawn and what is detected.
    auto* orangeMatcher = orange.AddComponent<SizeDeltaToColliderMatcher>();
    orangeMatcher->ColliderToExtend =
        &AddBandVolume(orange, ShootBarInteractor::ORANGE_TAG, look.barWidth, look.bandDepth);
    orangeMatcher->ReferenceRect = &orangeRect;
    data->m_orangeMatcher = orangeMatcher;

    // A child of the orange band, anchored and pivoted at its centre, so moving the orange band
    // carries the green one along and only its height has to be set separately.
    engine::GameObject& green = UiChild(orange, "GreenBand");
    engine::RectTransform& greenRect = engine::RectTransform::Of(green);
    greenRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    greenRect.SetPivot({0.5f, 0.5f});
    greenRect.SetSizeDelta({look.barWidth, look.greenHeight});
    data->m_greenImage = &AddImage(green, look.greenColor, units);
    auto* greenMatcher = green.AddComponent<SizeDeltaToColliderMatcher>();
    greenMatcher->ColliderToExtend = &AddBandVolume(green, ShootBarInteractor::GREEN_TAG, look.barWidth, look.bandDepth);
    greenMatcher->ReferenceRect = &greenRect;
    data->m_greenMatcher = greenMatcher;

    // A second vertical fill over the whole bar, separate from the white one, so the perfect
    // effect can run without changing the shot's own fill.
    engine::GameObject& flash = UiChild(root, "PerfectEffect");
    engine::RectTransform::Of(flash).Stretch();
    auto* perfect = flash.AddComponent<ShootBarPerfectEffect>();
    perfect->m_greenEffectImage = &AddFill(flash, look.perfectColor, engine::FillMethod::Vertical);

    // The mask clips the strip to the bar, so the sweep can start and end outside the bar without
    // being seen there.
    engine::GameObject& shineMask = UiChild(root, "ShineMask");
    engine::RectTransform::Of(shineMask).Stretch();
    shineMask.AddComponent<engine::RectMask>();
    engine::GameObject& shineStrip = UiChild(shineMask, "Shine");
    engine::RectTransform& shineRect = engine::RectTransform::Of(shineStrip);
    shineRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    shineRect.SetSizeDelta({look.barWidth, look.shineHeight});
    AddImage(shineStrip, look.shineColor, units);
    auto* shine = shineStrip.AddComponent<ShineEffect>();
    shine->m_shineStart = look.shineStart;
    shine->m_shineEnd = look.shineEnd;
    shine->m_duration = look.shineDuration;

    engine::GameObject& glow = UiChild(root, "WhiteGlow");
    engine::RectTransform::Of(glow).Stretch(glm::vec4(-look.glowInset));
    engine::Image& whiteGlow = AddImage(glow, look.glowColor, units);

    engine::GameObject& marker = UiChild(root, "Marker");
    engine::RectTransform& markerRect = engine::RectTransform::Of(marker);
    // Anchored to the middle of the bottom edge with a centred pivot: an anchored y of 0 puts the
    // marker's centre on that edge, and on a bar 1 unit tall a y of 0.5 puts it halfway up.
    markerRect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    markerRect.SetPivot({0.5f, 0.5f});
    markerRect.SetSizeDelta(look.markerSize);
    AddImage(marker, look.markerColor, units, "rounded_8px");
    auto* probe = marker.AddComponent<engine::BoxCollider>();
    probe->SetIsTrigger(true);
    // The probe's height is its own setting, not the drawn marker's, so detection can be tuned
    // without changing the look. Its depth matches the bands'.
    probe->SetSize({look.markerSize.x, look.markerProbe, look.bandDepth});
    // The moving side carries the body, while the bands have only colliders. Being kinematic and
    // without gravity, it is neither pushed nor dropped by the simulation and stays where code
    // puts it.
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
    // Records the background's colour as built, so it is still known after the image has been
    // tinted.
    feedbacks->m_bgGrayColor = background.Color();

    auto* controller = root.AddComponent<ShootBarCanvasController>();
    controller->m_shineEffect = shine;
    controller->m_shootBarInteractor = interactor;
    controller->m_shootMeterFeedbacks = feedbacks;

    // The starting state goes through the meter data last, once the images, matchers and marker it
    // works on are wired. The white fill starts empty.
    data->SetOrangeHeight(look.orangeHeight);
    data->SetGreenHeight(look.greenHeight);
    data->SetOrangePosY(0.5f);
    data->SetOrangePivot(OrangePivot::Top);
    data->SetWhiteFillAmount(0.0f);
    return *controller;
}

// Follows the meter's pattern with a horizontal fill and a size taken whole from the look. The
// group's alpha is left alone, so unlike the meter this bar is not hidden at the start.
StaminaBarCanvasController& BuildStaminaBar(engine::GameObject& player, const StaminaBarLook& look,
                                            float spriteUnits) {
    engine::GameObject& root = WorldCanvas(player, "StaminaBarCanvas", look.size);
    root.GetTransform().SetLocalPosition(look.offset);
    engine::RectTransform::Of(root).SetAnchoredPosition({look.offset.x, look.offset.y});

    engine::GameObject& frame = UiChild(root, "Background");
    engine::RectTransform::Of(frame).Stretch(glm::vec4(-look.backgroundInset));
    AddImage(frame, look.backgroundColor, spriteUnits);

    engine::GameObject& fill = UiChild(root, "Fill");
    engine::RectTransform::Of(fill).Stretch();
    auto* controller = root.AddComponent<StaminaBarCanvasController>();
    controller->m_barImage = &AddFill(fill, look.fillColor, engine::FillMethod::Horizontal);
    controller->m_staminaGradientColor = look.gradient;
    return *controller;
}

// Dresses the template's root object. The order of the components matters, since later ones depend
// on what earlier ones set up.
void BuildUserPlayer(engine::GameObject& root, const UserPlayerLook& look) {
    root.SetName("UserPlayer");
    // Statistics first: the setter's Start must fill them before the accuracy draw.
    root.AddComponent<PlayerStats>();
    root.AddComponent<UserStatSetter>();
    root.AddComponent<PlayerExhaustController>();

    engine::GameObject& figureRoot = BuildFigure(root.GetScene(), root, look.figure);
    // A figure without a CharacterFigure is allowed: the visuals and the ball are then skipped,
    // and the player still gets its shooting components and both canvases.
    auto* figure = figureRoot.GetComponent<CharacterFigure>();
    if (figure) AddPlayerVisuals(root, *figure).uniform->m_figure = figure; // the user wears the team's colours

    auto* setter = root.AddComponent<ShootBarSetter>();
    // These two start values are fixed in code, unlike the look, which comes from userplayer.json.
    setter->m_exhaustEffectToShootBarSpeedStartTime = 0.2f;
    setter->m_exhaustEffectToShootBarLengthStartTime = 0.4f;
    root.AddComponent<UserAccuracyController>();
    auto* shooter = root.AddComponent<ShootController>();
    // Set only when the figure has a ball of its own; otherwise the shooter keeps the field's
    // default.
    if (figure && figure->ball) shooter->m_copyBall = &figure->ball->GetTransform();
    root.AddComponent<ShootInputController>();
    root.AddComponent<PlayerMoneyController>();

    // Both canvases are children of the player, so they move with it. The stamina bar borrows the
    // meter's sprite scale to give the two the same corners.
    BuildMeter(root, look.meter);
    BuildStaminaBar(root, look.staminaBar, look.meter.spriteUnits);
    // Added last, when the other components and both canvases already exist.
    root.AddComponent<UserPlayer>();
}

} // namespace

// Turns off collisions between the meter's layer and every other one. The layer's pairing with
// itself is left on, because the marker and the bands share it and must still meet.
void IsolateShootMeterLayer(engine::PhysicsWorld& world) {
    for (int layer = 0; layer < engine::PhysicsWorld::LAYER_COUNT; ++layer)
        if (layer != SHOOT_METER_LAYER) world.IgnoreLayerCollision(SHOOT_METER_LAYER, layer, true);
}

void RegisterShootingTemplates(engine::Runtime& runtime, const GameData& data) {
    // Made current at registration, so the upgrade configuration is in place before the template
    // can build a player.
    UpgradeConfigSo::SetCurrent(UpgradeConfigSo::Load(data.folder));
    // Read once and shared as const. The template's function holds the pointer, which keeps the
    // look alive after this function returns and lets every player built use the same copy.
    auto look = std::make_shared<const UserPlayerLook>(
        engine::LoadJsonAsset<UserPlayerLook>(data.folder / "userplayer.json", "data/userplayer.json"));
    runtime.GetTemplates().Register(
        {USER_PLAYER_TEMPLATE, [look](engine::GameObject& root) { BuildUserPlayer(root, *look); }});
}

// Without a physics world the game goes on with a warning: the meter is still built and drawn, but
// the marker cannot meet the bands.
void BuildShootingScene(engine::Runtime& runtime, const GameData&) {
    if (auto* world = runtime.GetSystem<engine::PhysicsWorld>())
        IsolateShootMeterLayer(*world);
    else
        engine::Log::Warning("shooting: no physics world; the shoot meter's bands will not be detected");
}

} // namespace game
