/*
 * Builds the object tree of a screen from its ScreenDef and returns a BuiltScreen that finds the
 * parts of a node by path. BuildScreen makes a new canvas root, while BuildScreenInto hangs the
 * nodes under an existing object. Both go through Node, which creates one object, adds its image,
 * text and button, records the parts, and then recurses into the children. UiStyle supplies the
 * shared look and optional callbacks that replace or extend the plain text and buttons. Component
 * definitions must have been resolved before building, or the build throws.
 */
#include "engine/ui/ScreenBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <stdexcept>

namespace engine {

// Covers the plain values of the style; the callbacks addText, linkShadow and decorateButton are
// not read here and have to be set in code.
void Read(const JsonNode& node, UiStyle& out) {
    OptionalField(node, "boldText", out.boldText);
    ColorField(node, "textShadowColor", out.textShadowColor, out.textShadowColor);
    OptionalField(node, "textShadowDrop", out.textShadowDrop);
    OptionalField(node, "buttonShadowSprite", out.buttonShadowSprite);
    ColorField(node, "buttonShadowColor", out.buttonShadowColor, out.buttonShadowColor);
    OptionalField(node, "buttonShadowOffset", out.buttonShadowOffset);
    OptionalField(node, "buttonLabelOffset", out.buttonLabelOffset);
    ColorField(node, "buttonLabelColor", out.buttonLabelColor, out.buttonLabelColor);
}

// The path joins node names with '/' and leaves out the screen's own name, as in "Panel/Title". An
// unknown path throws, and the message names the screen.
const BuiltScreen::Parts& BuiltScreen::At(std::string_view path) const {
    const auto it = _parts.find(path);
    if (it == _parts.end())
        throw std::logic_error("screen " + (_canvas ? _canvas->Name() : std::string()) + " has no node " +
                               std::string(path) + "; require it when the screen loads");
    return it->second;
}

// Does not return; it throws for a text whose type differs from the one asked for.
void BuiltScreen::WrongTextType(std::string_view path) {
    throw std::logic_error("the text at " + std::string(path) + " is of another type; see UiStyle::addText");
}

// Good for one build: the result collects in _out and is moved out at the end. The functions at
// the bottom create a fresh builder per call.
class ScreenBuilder {
  public:
    ScreenBuilder(Scene& scene, const UiStyle& style, int layer)
        : _scene(scene), _style(style), _layer(layer) {}

    BuiltScreen Build(const ScreenDef& def) {
        // Set before the first Node call, which dereferences it.
        _def = &def;
        GameObject& object = _scene.CreateGameObject(def.name);
        object.SetLayer(_layer);
        RectTransform::Of(object);
        auto* canvas = object.AddComponent<engine::Canvas>();
        canvas->SetSortOrder(def.sortOrder);
        canvas->SetRaycastable(def.raycastable);
        auto* scaler = object.AddComponent<CanvasScaler>();
        scaler->m_scaleMode = CanvasScaleMode::ScaleWithScreenSize;
        scaler->m_screenMatchMode = def.scaler.mode;
        scaler->m_referenceResolution = def.scaler.referenceResolution;
        scaler->m_matchWidthOrHeight = def.scaler.matchWidthOrHeight;
        object.AddComponent<CanvasGroup>()->SetBlocksRaycasts(def.blocksRaycasts);
        _out._canvas = &object;
        for (const UiNodeDef& child : def.children)
            Node(object, child, "");
        // The screen's own components come last, when the nodes below already exist.
        AddComponents(def.components, object, def);
        // The explicit move is needed because _out is a member, which a return statement would
        // otherwise copy.
        return std::move(_out);
    }

    // Creates no canvas, scaler or group; the given parent takes the canvas's place in the result,
    // and paths start at the definition's children.
    BuiltScreen BuildInto(const ScreenDef& def, GameObject& parent) {
        _def = &def;
        _out._canvas = &parent;
        for (const UiNodeDef& child : def.children)
            Node(parent, child, "");
        return std::move(_out);
    }

  private:
    // Makes a centred child for the inner pieces of labels and buttons, so position is an offset
    // from the parent's centre.
    GameObject& Rect(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size) {
        GameObject& object = _scene.CreateGameObject(name, &parent);
        object.SetLayer(_layer);
        auto& rect = RectTransform::Of(object);
        rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(position);
        return object;
    }

    Image& AddImage(GameObject& object, const std::string& sprite, glm::vec4 colour, bool sliced) {
        auto* image = object.AddComponent<engine::Image>();
        image->SetSprite(sprite);
        image->SetColor(colour);
        if (sliced)
            image->SetType(ImageType::Sliced);
        // Images ignore the pointer by default; ButtonParts turns this back on for the face.
        image->SetRaycastTarget(false);
        return *image;
    }

    TextElement& AddText(GameObject& object, const std::string& text, float fontSize, glm::vec4 colour,
                         const UiTextDef& def, bool plain) {
        TextElement* label = nullptr;
        // The style's callback creates the element and gets the text to show, so SetText is called
        // just for the plain kind. It must return an element, because the settings below are
        // applied to it and override its own.
        if (!plain && _style.addText) {
            label = _style.addText(object, text);
        } else {
            label = object.AddComponent<TextElement>();
            label->SetText(text);
        }
        label->SetFontSize(fontSize);
        label->SetBold(_style.boldText);
        label->SetColor(colour);
        label->SetAlignment(def.align, TextAlignV::Middle);
        label->SetWrapping(def.wrap);
        label->SetRaycastTarget(false);
        return *label;
    }

    // The text (and its shadow) inside the holder, each the holder's size.
    TextElement& Label(GameObject& holder, glm::vec2 size, const UiTextDef& def,
                       TextElement** shadowOut = nullptr) {
        // Without a shadow the text sits on the holder itself, no children are made, and shadowOut
        // is not written.
        if (!def.shadow)
            return AddText(holder, def.text, def.fontSize, def.color, def, def.plain);
        // The default offset grows with the font: size 40 with a drop of 0.05 gives (0, -2).
        const glm::vec2 offset =
            def.shadowOffset.value_or(glm::vec2(0.0f, -def.fontSize * _style.textShadowDrop));
        // Created before the text, so the shadow precedes it among the holder's children.
        TextElement& shadow = AddText(Rect(holder, "Shadow", offset, size), def.text, def.fontSize,
                                      def.shadowColor.value_or(_style.textShadowColor), def, def.plain);
        TextElement& text = AddText(Rect(holder, "Text", {0.0f, 0.0f}, size), def.text, def.fontSize,
                                    def.color, def, def.plain);
        if (!def.plain && _style.linkShadow)
            _style.linkShadow(shadow, text);
        if (shadowOut)
            *shadowOut = &shadow;
        return text;
    }

    // Lays out a button as DropShadow and Face under the holder, with the Button component on the
    // holder and the label inside the face.
    void ButtonParts(GameObject& holder, glm::vec2 size, const UiButtonDef& def, BuiltScreen::Parts& parts) {
        AddImage(Rect(holder, "DropShadow", _style.buttonShadowOffset, size), _style.buttonShadowSprite,
                 _style.buttonShadowColor, true);
        Image& face = AddImage(Rect(holder, "Face", {0.0f, 0.0f}, size), def.face, glm::vec4(1.0f), true);
        face.SetRaycastTarget(true);
        auto* button = holder.AddComponent<engine::Button>();
        button->SetTransition(ButtonTransition::None);
        button->SetTargetGraphic(&face);
        // Runs before the label is created, so the callback cannot find it yet.
        if (_style.decorateButton)
            _style.decorateButton(holder, *button, face);
        parts.face = &face.GetGameObject();
        // Replaces an image the node itself may have recorded; for a button node, image means the
        // face.
        parts.image = &face;
        parts.button = button;
        if (!def.label.empty()) {
            UiTextDef label{.text = def.label, .fontSize = def.fontSize, .color = _style.buttonLabelColor};
            // Being a child of the face, the label moves along with it. Its shadow is not reported
            // in parts.
            parts.text = &Label(Rect(*parts.face, "Label", _style.buttonLabelOffset, size), size, label);
        }
    }

    // Creates one node and, through recursion, the whole branch below it.
    void Node(GameObject& parent, const UiNodeDef& def, const std::string& parentPath) {
        const std::string path = parentPath.empty() ? def.name : parentPath + "/" + def.name;
        GameObject& object = _scene.CreateGameObject(def.name, &parent);
        object.SetLayer(_layer);
        auto& rect = RectTransform::Of(object);
        // A stretched node ignores the anchors, pivot, size and position of its definition here.
        if (def.stretch) {
            rect.Stretch();
        } else {
            rect.SetAnchors(def.anchorMin, def.anchorMax);
            rect.SetPivot(def.pivot);
            rect.SetSizeDelta(def.size);
            rect.SetAnchoredPosition(def.position);
        }
        BuiltScreen::Parts parts{.object = &object};
        if (def.image)
            parts.image = &AddImage(object, def.image->sprite, def.image->color, def.image->sliced);
        if (def.text)
            parts.text = &Label(object, def.size, *def.text, &parts.shadow);
        if (def.button)
            ButtonParts(object, def.size, *def.button, parts);
        // Children and mask of a button node go into its face, but the path does not show that:
        // "Buy/Icon" is found under Buy, though its object sits below Buy's Face.
        GameObject& content = parts.face ? *parts.face : object;
        if (def.mask)
            content.AddComponent<RectMask>();
        // Stores a copy, so the parts must be complete by now. The path is the key, so sibling
        // names should differ.
        _out._parts.emplace(path, parts);
        for (const UiNodeDef& child : def.children)
            Node(content, child, path);
        // Added after the children, and to the node's own object even when the children went into
        // a button face.
        AddComponents(def.components, object, *_def);
    }

    // Runs the resolved add functions in list order. An entry without one throws, naming the
    // definition's file and the component's path.
    static void AddComponents(const std::vector<UiComponentDef>& components, GameObject& object,
                              const ScreenDef& def) {
        for (const UiComponentDef& c : components) {
            if (!c.add)
                throw std::logic_error(def.file + ": " + c.path + ": resolve the screen's components first");
            c.add(object);
        }
    }

    Scene& _scene;
    const UiStyle& _style;
    int _layer;
    // Node needs it for the file name in AddComponents' error message.
    const ScreenDef* _def = nullptr;
    BuiltScreen _out;
};

BuiltScreen BuildScreen(Scene& scene, const ScreenDef& screen, const UiStyle& style) {
    return ScreenBuilder(scene, style, screen.layer).Build(screen);
}

// New objects take the parent's layer; the layer in the definition is not used.
BuiltScreen BuildScreenInto(Scene& scene, GameObject& parent, const ScreenDef& screen, const UiStyle& style) {
    return ScreenBuilder(scene, style, parent.Layer()).BuildInto(screen, parent);
}

} // namespace engine
