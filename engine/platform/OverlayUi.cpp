/*
 * Builds the UI pieces that the ads and the rating dialog are put together from. Canvas makes a
 * root, Rect a placed child, and Picture, Text and PictureButton each build on Rect and add their
 * components. The scene is handed each object as it is created, and callers get plain references,
 * so whatever must outlast the scene's objects should be kept as a Handle.
 */
#include "engine/platform/OverlayUi.h"

#include "engine/core/Scene.h"
#include "engine/core/UiRaycast.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::overlay {

GameObject& Canvas(Scene& scene, const std::string& name, int sortOrder) {
    GameObject& object = scene.CreateGameObject(name);
    object.SetLayer(UI_LAYER);
    RectTransform::Of(object);
    // Qualified because inside this namespace the bare name Canvas means the function.
    object.AddComponent<engine::Canvas>()->SetSortOrder(sortOrder);
    auto* scaler = object.AddComponent<CanvasScaler>();
    scaler->m_referenceResolution = {1080.0f, 1920.0f};
    // Weighs width and height equally; InGameAds switches its canvases to Expand afterwards.
    scaler->m_matchWidthOrHeight = 0.5f;
    object.AddComponent<CanvasGroup>();
    return object;
}

GameObject& Rect(Scene& scene, GameObject& parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
    GameObject& object = scene.CreateGameObject(name, &parent);
    object.SetLayer(UI_LAYER);
    RectTransform& rect = RectTransform::Of(object);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(pos);
    return object;
}

Image& Picture(Scene& scene, GameObject& parent, const std::string& name, const std::string& sprite,
               glm::vec4 colour, glm::vec2 pos, glm::vec2 size, bool stretch) {
    GameObject& object = Rect(scene, parent, name, pos, size);
    // Comes after Rect has applied pos and size, so that stretching has the last word; callers
    // that stretch pass empty values.
    if (stretch) RectTransform::Of(object).Stretch();
    auto* image = object.AddComponent<Image>();
    image->SetSprite(sprite);
    image->SetColor(colour);
    // A plain rectangle has no sprite borders to slice, so it keeps the image's default type.
    if (!sprite.empty()) image->SetType(ImageType::Sliced);
    image->SetRaycastTarget(stretch); // a full backdrop keeps touches from the game below
    return *image;
}

TextElement& Text(Scene& scene, GameObject& parent, const std::string& text, float fontSize, glm::vec4 colour,
                  glm::vec2 pos, glm::vec2 size) {
    GameObject& object = Rect(scene, parent, "Text", pos, size);
    auto* label = object.AddComponent<TextElement>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetBold(true);
    label->SetColor(colour);
    label->SetAlignment(TextAlignH::Center, TextAlignV::Middle);
    // Lets a click on a button's label go to the button's picture instead of stopping at the text.
    label->SetRaycastTarget(false);
    return *label;
}

Button& PictureButton(Scene& scene, GameObject& parent, const std::string& name, const std::string& sprite,
                      glm::vec4 colour, glm::vec2 pos, glm::vec2 size, bool sliced) {
    Image& image = Picture(scene, parent, name, sprite, colour, pos, size);
    if (!sliced) image.SetType(ImageType::Simple);
    // Picture leaves this off for anything not stretched, and without it the button would get no
    // clicks.
    image.SetRaycastTarget(true);
    auto* button = image.GetGameObject().AddComponent<Button>();
    button->SetTargetGraphic(&image);
    return *button;
}

} // namespace engine::overlay
