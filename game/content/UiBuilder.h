/*
 * Creates canvases and widgets directly in code, each as a scene object on the UI layer. Callers
 * start with Canvas, usually add a Container or Rect below it, and pass the returned object as the
 * parent of the next widget. Picture, Label and Button all place themselves through Rect, so
 * anchor, position, size and pivot mean the same in each of them. The builder keeps nothing but a
 * reference to the scene, which must outlive it; the objects made belong to the scene.
 */
#pragma once
// Builds screen trees the way an editor lays them out: rectangles by anchors, images from
// the atlas, texts with soft shadows, buttons with drop shadows and press feedback. Shared
// by the content parts that build canvases.
#include "engine/core/GameObject.h"
#include "engine/core/UiRaycast.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/CanvasContainerResizer.h"
#include "game/ui/TextShadow.h"
#include "game/ui/ZentoButton.h"
#include "game/ui/ZentoTMP.h"
#include "game/ui/common/ButtonAnimator.h"

#include <glm/glm.hpp>

#include <string>

namespace game {

namespace palette {
// Colours are red, green, blue and alpha from 0 to 1. Those with an alpha below 1, such as Bar,
// Shadow and Muted, let what lies behind them show through.
constexpr glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 Ink{0.09f, 0.11f, 0.18f, 1.0f};
constexpr glm::vec4 Bar{0.07f, 0.09f, 0.16f, 0.72f};
constexpr glm::vec4 Shadow{0.0f, 0.0f, 0.0f, 0.35f};
constexpr glm::vec4 Gold{1.0f, 0.84f, 0.25f, 1.0f};
constexpr glm::vec4 Muted{1.0f, 1.0f, 1.0f, 0.28f};
constexpr glm::vec4 Green{0.36f, 0.92f, 0.5f, 1.0f};
constexpr glm::vec4 Blue{0.2f, 0.5f, 0.92f, 1.0f};
constexpr glm::vec4 Red{0.9f, 0.25f, 0.25f, 1.0f};
} // namespace palette

class UiBuilder {
public:
    explicit UiBuilder(engine::Scene& scene) : _scene(scene) {}

    engine::GameObject& Canvas(const std::string& name, int sortOrder) {
        engine::GameObject& object = _scene.CreateGameObject(name);
        object.SetLayer(engine::UI_LAYER);
        engine::RectTransform::Of(object);
        object.AddComponent<engine::Canvas>()->SetSortOrder(sortOrder);
        auto* scaler = object.AddComponent<engine::CanvasScaler>();
        scaler->m_scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
        // Positions and sizes passed to the builder are in units of this 1080 by 1920 portrait
        // screen, not in device pixels. The match value of 0.5 gives width and height equal weight
        // when the screen has another shape.
        scaler->m_referenceResolution = {1080.0f, 1920.0f};
        scaler->m_matchWidthOrHeight = 0.5f;
        object.AddComponent<engine::CanvasGroup>();
        return object;
    }

    engine::GameObject& Rect(engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                             glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
        engine::GameObject& object = _scene.CreateGameObject(name, &parent);
        object.SetLayer(engine::UI_LAYER);
        auto& rect = engine::RectTransform::Of(object);
        // Both anchors are the same point, so the rectangle does not stretch with its parent and
        // the size delta is its actual size. With anchor (0.5, 1), position (0, -80), size (300,
        // 100) and a centred pivot, it spans from 30 to 130 units below the parent's top edge.
        rect.SetAnchors(anchor, anchor);
        rect.SetPivot(pivot);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(pos);
        return object;
    }

    // Fills the parent (the banner resizer moves its edges).
    engine::GameObject& Container(engine::GameObject& parent, const std::string& name) {
        engine::GameObject& object = _scene.CreateGameObject(name, &parent);
        object.SetLayer(engine::UI_LAYER);
        engine::RectTransform::Of(object).Stretch();
        object.AddComponent<CanvasContainerResizer>();
        return object;
    }

    engine::Image* Picture(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                           glm::vec4 colour, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, bool sliced = false,
                           glm::vec2 pivot = {0.5f, 0.5f}) {
        engine::GameObject& object = Rect(parent, name, anchor, pos, size, pivot);
        auto* image = object.AddComponent<engine::Image>();
        image->SetSprite(sprite);
        image->SetColor(colour);
        if (sliced) image->SetType(engine::ImageType::Sliced);
        // Pictures are decoration by default and let presses through to what is behind them;
        // Button turns this back on for its face.
        image->SetRaycastTarget(false);
        return image;
    }

    // A label and its shadow, both inside a holder that owns the rectangle (so a scale
    // tween on the holder moves both).
    ZentoTMP* Label(engine::GameObject& parent, const std::string& name, const std::string& text, float fontSize,
                    glm::vec4 colour, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                    engine::TextAlignH align = engine::TextAlignH::Center, bool shadow = true) {
        engine::GameObject& holder = Rect(parent, name, anchor, pos, size);
        ZentoTMP* shadowText = nullptr;
        if (shadow) {
            // The shadow drops by 7% of the font size, so it keeps its proportion at every size: a
            // 40-unit label has its shadow 2.8 units lower. It is created before the text so that
            // it comes first among the holder's children.
            engine::GameObject& s = Rect(holder, "Shadow", {0.5f, 0.5f}, {0.0f, -fontSize * 0.07f}, size);
            shadowText = Text(s, text, fontSize, palette::Ink, align);
        }
        engine::GameObject& t = Rect(holder, "Text", {0.5f, 0.5f}, {0.0f, 0.0f}, size);
        ZentoTMP* label = Text(t, text, fontSize, colour, align);
        if (shadowText) {
            // The shadow is a separate text, so a later change to the label would leave it with
            // the old words; this component ties it to the label. Source has to be set before the
            // first Sync.
            auto* follow = shadowText->GetGameObject().AddComponent<TextShadow>();
            follow->Source = label;
            follow->Sync();
        }
        // The result is the text itself, not the holder. To move, scale or hide the label together
        // with its shadow, use the holder, which is the text's parent object.
        return label;
    }

    struct ButtonParts {
        engine::GameObject* object = nullptr; // holds the button
        engine::GameObject* face = nullptr;
        engine::Button* button = nullptr;
        // Stays null when the button was made with an empty text.
        ZentoTMP* label = nullptr;
    };

    // A rounded button face from the atlas with a drop shadow, press feedback and a label.
    // The button sits on the holder, so the press scales the face and its shadow together
    // and hiding the button hides both.
    ButtonParts Button(engine::GameObject& parent, const std::string& name, const std::string& face,
                       glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, const std::string& text, float fontSize,
                       glm::vec2 pivot = {0.5f, 0.5f}) {
        engine::GameObject& holder = Rect(parent, name, anchor, pos, size, pivot);
        // Same size as the face but 12 units lower, so only a strip shows beneath it. It is made
        // before the face, and it takes no presses.
        Picture(holder, "DropShadow", "rounded_30px", palette::Shadow, {0.5f, 0.5f}, {0.0f, -12.0f}, size, true);
        engine::Image* image = Picture(holder, "Face", face, palette::White, {0.5f, 0.5f}, {0.0f, 0.0f}, size, true);
        // The face is the one part of the button that receives presses.
        image->SetRaycastTarget(true);
        auto* button = holder.AddComponent<engine::Button>();
        // The button's own transition is off because ButtonAnimator, added to the same holder
        // below, provides the press feedback.
        button->SetTransition(engine::ButtonTransition::None);
        button->SetTargetGraphic(image);
        auto* wrapper = holder.AddComponent<ZentoButton>();
        wrapper->TargetImage = image;
        holder.AddComponent<common::ButtonAnimator>();
        ButtonParts parts;
        parts.object = &holder;
        parts.face = &image->GetGameObject();
        parts.button = button;
        // The label hangs from the face and sits 4 units above its centre. It is as large as the
        // whole button, so its centred text stays in the middle of the face.
        if (!text.empty())
            parts.label = Label(*parts.face, "Label", text, fontSize, palette::White, {0.5f, 0.5f}, {0.0f, 4.0f}, size);
        return parts;
    }

private:
    // Shared by a label and its shadow, so the two cannot differ in weight, wrapping or vertical
    // alignment. Wrapping is off, so a long text stays on one line whatever the width of its
    // rectangle.
    ZentoTMP* Text(engine::GameObject& object, const std::string& text, float fontSize, glm::vec4 colour,
                   engine::TextAlignH align) {
        auto* label = object.AddComponent<ZentoTMP>();
        label->SetText(text);
        label->SetFontSize(fontSize);
        label->SetBold(true);
        label->SetColor(colour);
        label->SetAlignment(align, engine::TextAlignV::Middle);
        label->SetWrapping(false);
        label->SetRaycastTarget(false);
        return label;
    }

    engine::Scene& _scene;
};

} // namespace game
