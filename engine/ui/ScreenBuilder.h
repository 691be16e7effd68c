#pragma once
// Builds a screen (ScreenDef) into the scene: the canvas with its scaler and group, then the
// nodes depth first in file order, each node's own parts before its children and its listed
// components after them (so a component's adder finds the children it drives).
//
// Texts are a holder with a "Shadow" and a "Text" child (one element on the node itself when
// the text has no shadow); buttons are a holder with "DropShadow" and "Face" images, the
// Button on the holder and the label and children on the face. The style says how they look;
// the hooks let a game use its own text element and decorate its buttons.
//
//     engine::BuiltScreen screen = engine::BuildScreen(scene, def, style);
//     controller->m_money = screen.Text<ZentoTMP>("MoneyBar/Money");
#include "engine/core/Scene.h"
#include "engine/ui/ScreenDef.h"

#include <functional>
#include <map>
#include <string>

namespace engine {

class Button;
class Image;

struct UiStyle {
    bool boldText = true;
    glm::vec4 textShadowColor{0.0f, 0.0f, 0.0f, 1.0f};
    float textShadowDrop = 0.07f; // shadow offset down, in font sizes
    std::string buttonShadowSprite = "rounded_30px";
    glm::vec4 buttonShadowColor{0.0f, 0.0f, 0.0f, 0.35f};
    glm::vec2 buttonShadowOffset{0.0f, -12.0f};
    glm::vec2 buttonLabelOffset{0.0f, 4.0f};
    glm::vec4 buttonLabelColor{1.0f};

    // The text element for a text or label, with its text set; default: a TextElement.
    std::function<TextElement*(GameObject&, const std::string& text)> addText;
    // Called with a text's shadow and the text it copies (not for plain texts).
    std::function<void(TextElement& shadow, TextElement& text)> linkShadow;
    // Called once a button's holder, Button and face exist, before its label.
    std::function<void(GameObject& holder, Button& button, Image& face)> decorateButton;
};

void Read(const JsonNode& node, UiStyle& out);

class BuiltScreen {
  public:
    struct Parts {
        GameObject* object = nullptr;
        GameObject* face = nullptr;    // buttons: where the label and children sit
        Image* image = nullptr;        // images; buttons: the face
        TextElement* text = nullptr;   // texts; buttons: the label
        TextElement* shadow = nullptr; // the text's shadow, if any
        Button* button = nullptr;
    };

    GameObject& Canvas() const { return *_canvas; }
    // The parts at a path of names ("MoneyBar/Money"). A path that was not built throws
    // std::logic_error: the loader checks the paths the game asks for (RequireNode).
    const Parts& At(std::string_view path) const;
    GameObject& Object(std::string_view path) const { return *At(path).object; }
    GameObject& Face(std::string_view path) const { return *At(path).face; }
    Image& ImageAt(std::string_view path) const { return *At(path).image; }
    Button& ButtonAt(std::string_view path) const { return *At(path).button; }
    template <class T = TextElement> T* Text(std::string_view path) const {
        T* text = dynamic_cast<T*>(At(path).text);
        if (!text)
            WrongTextType(path);
        return text;
    }

  private:
    friend class ScreenBuilder;
    [[noreturn]] static void WrongTextType(std::string_view path);
    GameObject* _canvas = nullptr;
    std::map<std::string, Parts, std::less<>> _parts;
};

BuiltScreen BuildScreen(Scene& scene, const ScreenDef& screen, const UiStyle& style);
// Builds only the screen's nodes, under `parent` and on its layer (a list's row views, built
// again for each view); Canvas() is `parent`. The file's canvas settings are not used.
BuiltScreen BuildScreenInto(Scene& scene, GameObject& parent, const ScreenDef& screen, const UiStyle& style);

} // namespace engine
