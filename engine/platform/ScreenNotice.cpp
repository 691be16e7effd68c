/*
 * Builds a small object tree for a banner: a root with its own canvas and scaler, a dark band
 * along the top edge, and a text line inside the band. Raycasts are turned off on the canvas, the
 * image and the label, so the screens underneath keep receiving the pointer.
 */
#include "engine/platform/ScreenNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/UiRaycast.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextElement.h"

namespace engine {
namespace {

constexpr int SORT_ORDER = 30000;        // above every screen of the game
constexpr float BAND_HEIGHT = 112.0f;    // reference pixels of the portrait layout
constexpr float FONT_SIZE = 32.0f;

GameObject& Child(Scene& scene, const char* name, GameObject& parent) {
    GameObject& object = scene.CreateGameObject(name, &parent);
    object.SetLayer(UI_LAYER);
    RectTransform::Of(object);
    return object;
}

} // namespace

GameObject& ShowScreenNotice(Scene& scene, const std::string& text) {
    GameObject& root = scene.CreateGameObject("ScreenNotice");
    root.SetLayer(UI_LAYER);
    RectTransform::Of(root);
    auto* canvas = root.AddComponent<Canvas>();
    canvas->SetSortOrder(SORT_ORDER);
    canvas->SetRaycastable(false);
    auto* scaler = root.AddComponent<CanvasScaler>();
    scaler->m_scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    // BAND_HEIGHT and FONT_SIZE are units of this 1080 x 1920 layout; 0.5 weighs width and height
    // equally when scaling.
    scaler->m_referenceResolution = {1080.0f, 1920.0f};
    scaler->m_matchWidthOrHeight = 0.5f;

    GameObject& band = Child(scene, "Band", root);
    auto& bandRect = RectTransform::Of(band);
    // Both anchors lie on the top edge and span its width, so the zero in the size delta means
    // full width, and the top pivot makes the band hang down by BAND_HEIGHT.
    bandRect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    bandRect.SetPivot({0.5f, 1.0f});
    bandRect.SetSizeDelta({0.0f, BAND_HEIGHT});
    auto* shade = band.AddComponent<Image>();
    shade->SetColor({0.08f, 0.02f, 0.02f, 0.88f});
    shade->SetRaycastTarget(false);

    GameObject& line = Child(scene, "Text", band);
    RectTransform::Of(line).Stretch({28.0f, 10.0f, 28.0f, 10.0f});
    auto* label = line.AddComponent<TextElement>();
    label->SetText(text);
    label->SetFontSize(FONT_SIZE);
    label->SetBold(true);
    label->SetWrapping(true);
    // Long text may shrink from 32 to 16 to fit.
    label->SetAutoSize(true, FONT_SIZE * 0.5f, FONT_SIZE);
    label->SetAlignment(TextAlignH::Center, TextAlignV::Middle);
    label->SetColor({1.0f, 0.93f, 0.85f, 1.0f});
    label->SetRaycastTarget(false);
    return root;
}

} // namespace engine
