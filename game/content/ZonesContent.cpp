/*
 * Supplies the main camera rig, the camera and shooting-zone managers, and the zone progress bar.
 * RegisterZonesTemplates has to run first: it loads the zones data into one shared asset and
 * registers the camera template. BuildZonesScene then reads that asset to fill the zone manager
 * and to lay out the bar. The bar is built from nested rectangles, and its controller receives the
 * texts, the fill rectangle and the two sizes between which the fill moves.
 */
#include "game/content/ZonesContent.h"

#include "engine/core/Log.h"
#include "engine/core/UiRaycast.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextElement.h"
#include "game/core/CameraController.h"
#include "game/core/CameraManager.h"
#include "game/shooting/ProgressBarUiController.h"
#include "game/shooting/ShootZoneManager.h"

namespace game {
namespace {

// The one copy of the zones data, created empty on first use. RegisterZonesTemplates replaces its
// content, so references from LoadedZones stay valid but show the new values after another load.
ZonesAsset& Zones() {
    static ZonesAsset asset;
    return asset;
}

// Over the world but under the screens that pop up during training.
constexpr int PROGRESS_BAR_SORT_ORDER = 5;

engine::GameObject& UiObject(engine::Scene& scene, const char* name, engine::GameObject& parent) {
    engine::GameObject& object = scene.CreateGameObject(name, &parent);
    object.SetLayer(engine::UI_LAYER);
    engine::RectTransform::Of(object);
    return object;
}

// The sliced type keeps the rounded corners of the sprite undistorted when the rectangle is
// stretched. The image ignores presses, as nothing in the bar is interactive.
engine::Image& RoundedImage(engine::GameObject& object, const char* sprite, const glm::vec4& color) {
    auto* image = object.AddComponent<engine::Image>();
    image->SetSprite(sprite);
    image->SetType(engine::ImageType::Sliced);
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return *image;
}

engine::TextElement& Label(engine::GameObject& object, float size, const glm::vec4& color) {
    engine::RectTransform::Of(object).Stretch(glm::vec4(12.0f, 4.0f, 12.0f, 4.0f));
    auto* text = object.AddComponent<engine::TextElement>();
    text->SetFontSize(size);
    text->SetBold(true);
    text->SetAlignment(engine::TextAlignH::Center, engine::TextAlignV::Middle);
    text->SetWrapping(false);
    // The text may shrink to 55% of its size to fit its one line, since wrapping is off: a 40-unit
    // label can go down to 22.
    text->SetAutoSize(true, size * 0.55f, size);
    text->SetColor(color);
    text->SetRaycastTarget(false);
    return *text;
}

// A badge at one end of the panel: left (side -1) or right (side +1).
engine::TextElement& Badge(engine::Scene& scene, engine::GameObject& panel, const char* name, const char* textName,
                           float side, const ProgressBarLook& look, const glm::vec4& color) {
    const float inset = look.fillInset;
    engine::GameObject& badge = UiObject(scene, name, panel);
    auto& rect = engine::RectTransform::Of(badge);
    // The anchors span the panel's full height at one edge, and the pivot lies on that same edge.
    // With an inset of 6, the left badge gets anchor 0 and position +6, the right one anchor 1 and
    // position -6, so both move inwards. The negative height in the size delta leaves the same
    // inset above and below.
    const float anchorX = side < 0 ? 0.0f : 1.0f;
    rect.SetAnchors({anchorX, 0.0f}, {anchorX, 1.0f});
    rect.SetPivot({anchorX, 0.5f});
    rect.SetSizeDelta({look.badgeWidth, -2.0f * inset});
    rect.SetAnchoredPosition({-side * inset, 0.0f});
    RoundedImage(badge, "rounded_30px", color);
    // A lighter top half gives the badge a glossy, pressed-in look.
    engine::GameObject& gloss = UiObject(scene, "Gloss", badge);
    auto& glossRect = engine::RectTransform::Of(gloss);
    // The gloss covers the upper half of the badge. Being 6 units shorter and moved down by 3, it
    // ends 6 units below the top edge while its lower edge stays at the badge's middle.
    glossRect.SetAnchors({0.0f, 0.5f}, {1.0f, 1.0f});
    glossRect.SetSizeDelta({-12.0f, -6.0f});
    glossRect.SetAnchoredPosition({0.0f, -3.0f});
    RoundedImage(gloss, "rounded_16px", glm::vec4(1.0f, 1.0f, 1.0f, 0.18f));
    return Label(UiObject(scene, textName, badge), 34.0f, look.textColor);
}

} // namespace

const ZonesAsset& LoadedZones() { return Zones(); }

ProgressBarUiController& BuildZoneProgressBar(engine::Scene& scene, const ProgressBarLook& look) {
    engine::GameObject& root = scene.CreateGameObject("ZoneProgressBarCanvas");
    root.SetLayer(engine::UI_LAYER);
    engine::RectTransform::Of(root);
    auto* canvas = root.AddComponent<engine::Canvas>();
    canvas->SetSortOrder(PROGRESS_BAR_SORT_ORDER);
    // Like the screens, the whole reference screen stays visible on every shape.
    root.AddComponent<engine::CanvasScaler>()->m_screenMatchMode = engine::ScreenMatchMode::Expand;
    auto* group = root.AddComponent<engine::CanvasGroup>();

    engine::GameObject& shadow = UiObject(scene, "Shadow", root);
    auto& shadowRect = engine::RectTransform::Of(shadow);
    // Anchored to the middle of the top edge like the panel, but 4 units larger on each side and 7
    // units lower, so it shows mostly below the panel. It is created first so that it comes before
    // the panel among the root's children.
    shadowRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    shadowRect.SetSizeDelta(look.size + glm::vec2(8.0f, 8.0f));
    shadowRect.SetAnchoredPosition(look.anchoredPosition + glm::vec2(0.0f, -7.0f));
    RoundedImage(shadow, "rounded_30px", glm::vec4(0.0f, 0.0f, 0.0f, 0.3f));

    engine::GameObject& panel = UiObject(scene, "Panel", root);
    auto& panelRect = engine::RectTransform::Of(panel);
    panelRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    panelRect.SetSizeDelta(look.size);
    panelRect.SetAnchoredPosition(look.anchoredPosition);
    RoundedImage(panel, "rounded_30px", look.panelColor);

    auto* controller = root.AddComponent<ProgressBarUiController>();
    // The side argument is used for its sign: negative picks the left edge, anything else the
    // right.
    controller->CurrentZoneText = &Badge(scene, panel, "CurrentZone", "CurrentZoneText", -1.0f, look, look.currentBadgeColor);
    controller->TargetZoneText = &Badge(scene, panel, "TargetZone", "TargetZoneText", 1.0f, look, look.targetBadgeColor);

    // The track runs between the badges; the fill grows from its left end.
    const float side = look.badgeWidth + 2.0f * look.fillInset + 14.0f;
    // For a panel 600 wide with badges of 100 and an inset of 6, side is 100 + 12 + 14 = 126. A
    // badge ends at 106, which leaves a gap of 20 before the track.
    const float trackHeight = look.size.y * 0.46f;
    engine::GameObject& track = UiObject(scene, "Track", panel);
    auto& trackRect = engine::RectTransform::Of(track);
    trackRect.SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    // The track is anchored across the panel's width, so the negative size delta cuts side off
    // both ends.
    trackRect.SetSizeDelta({-2.0f * side, trackHeight});
    RoundedImage(track, "rounded_16px", look.trackColor);

    // This must give the same width that the anchors produce above, because the fill's full size
    // is worked out from it. In the example it is 600 - 252 = 348.
    const float trackWidth = look.size.x - 2.0f * side;
    const float fillHeight = trackHeight - 2.0f * look.fillInset;
    engine::GameObject& fill = UiObject(scene, "Fill", track);
    auto& fillRect = engine::RectTransform::Of(fill);
    fillRect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    // With its pivot on the left edge, the fill grows to the right when only its width changes. It
    // starts with no width, one inset from the track's end.
    fillRect.SetPivot({0.0f, 0.5f});
    fillRect.SetAnchoredPosition({look.fillInset, 0.0f});
    fillRect.SetSizeDelta({0.0f, fillHeight});
    RoundedImage(fill, "rounded_16px", look.fillColor);
    engine::GameObject& fillGloss = UiObject(scene, "FillGloss", fill);
    auto& fillGlossRect = engine::RectTransform::Of(fillGloss);
    fillGlossRect.SetAnchors({0.0f, 0.55f}, {1.0f, 1.0f});
    fillGlossRect.SetSizeDelta({-6.0f, -3.0f});
    RoundedImage(fillGloss, "rounded_8px", glm::vec4(1.0f, 1.0f, 1.0f, 0.28f));

    controller->FillBar = &fillRect;
    // Empty and full sizes of the fill. They differ only in width, so progress never changes its
    // height. In the example the full width is 348 - 12 = 336, leaving one inset free at each end
    // of the track.
    controller->Min = {0.0f, fillHeight};
    controller->Max = {trackWidth - 2.0f * look.fillInset, fillHeight};
    // Belongs to the track and not to the fill, so the text stays centred and keeps its width
    // while the fill grows.
    controller->ProgressText = &Label(UiObject(scene, "ProgressText", track), 40.0f, look.textColor);
    controller->CanvasGroup = group;

    // Hidden until the training state shows it.
    group->SetAlpha(0.0f);
    // Three separate switches hide the bar: alpha, raycasts and the canvas itself. Restoring the
    // alpha alone would leave it invisible, because the canvas is still disabled.
    group->SetBlocksRaycasts(false);
    canvas->SetEnabled(false);
    return *controller;
}

void RegisterZonesTemplates(engine::Runtime& runtime, const GameData& data) {
    // Loaded before the prefab lookup, so the zones data is available even when the camera prefab
    // is missing and the function returns early.
    Zones() = engine::LoadJsonAsset<ZonesAsset>(data.folder / "zones.json", "data/zones.json");

    // The camera rig: root, holder (reset to the origin on every level), camera. Its parts
    // and first pose come from the "MainCamera" prefab; the controller is added here.
    const auto prefab = data.prefabs.prefabs.find("MainCamera");
    if (prefab == data.prefabs.prefabs.end()) {
        engine::Log::Error("data/prefabs.json has no \"MainCamera\" prefab; the game has no camera.");
        return;
    }
    // The prefab part is copied into the function, so it does not depend on the game data later
    // on. The runtime is held by reference and must outlive the template.
    runtime.GetTemplates().Register({"MainCamera", [&runtime, part = prefab->second](engine::GameObject& root) {
                                         // Only the children are built, because the template
                                         // already supplies the root object they hang from.
                                         for (const PartDef& child : part.children)
                                             BuildPart(runtime.GetScene(), child, root);
                                         // The controller is added after the rig is complete,
                                         // because it takes the camera's parent as its holder when
                                         // it is created.
                                         if (auto* camera = root.GetComponentInChildren<engine::Camera>(true))
                                             camera->GetGameObject().AddComponent<CameraController>();
                                     }});
}

void BuildZonesScene(engine::Runtime& runtime, const GameData&) {
    engine::Scene& scene = runtime.GetScene();
    scene.CreateGameObject("CameraManager").AddComponent<CameraManager>();
    auto* manager = scene.CreateGameObject("ShootZoneManager").AddComponent<ShootZoneManager>();
    // Without an earlier RegisterZonesTemplates the shared asset is still empty, and the manager
    // would get no schedule from the file.
    manager->m_shootZones = Zones().shootZones;
    BuildZoneProgressBar(scene, Zones().progressBar);
}

} // namespace game
