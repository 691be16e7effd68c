#pragma once
// A screen as data: one overlay canvas and its tree of rectangles, images, texts and buttons
// (data/ui/<screen>.json). Every field has the default written here, so a file states only
// what differs:
//
//     {"name": "HoldToPlayCanvas", "sortOrder": 8, "children": [
//         {"name": "Prompt", "position": [0, -420], "size": [900, 340], "children": [
//             {"name": "Hand", "image": {"sprite": "hand"}, "position": [0, 70], "size": [170, 170]},
//             {"name": "Text", "text": {"text": "HOLD TO PLAY", "fontSize": 92}, "size": [900, 120]}]}]}
//
// Components the engine does not know (the game's controllers and effects) are named in a
// node's "components" list, as a name or as {"type": name, ...settings}; a ScreenComponents
// registry turns them into adders when the file loads, so a bad name or setting fails then,
// naming the file and the field path, before anything is built.
#include "engine/core/UiRaycast.h"
#include "engine/storage/JsonAsset.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/TextElement.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

struct UiImageDef {
    std::string sprite;
    glm::vec4 color{1.0f};
    bool sliced = false;
};

struct UiTextDef {
    std::string text;
    float fontSize = 36.0f;
    glm::vec4 color{1.0f};
    TextAlignH align = TextAlignH::Center;
    bool wrap = false;
    bool shadow = true;                    // a copy in the shadow colour below the text
    std::optional<glm::vec4> shadowColor;  // absent: the style's
    std::optional<glm::vec2> shadowOffset; // canvas units; absent: the style's drop times the font size
    bool plain = false;                    // an engine TextElement even where the style makes its own
};

// A rounded face with a drop shadow, pressed through the engine Button; the node's children
// sit on the face, so they scale with the press.
struct UiButtonDef {
    std::string face;
    std::string label; // empty: no label
    float fontSize = 36.0f;
};

struct UiComponentDef {
    std::string type;
    nlohmann::json settings;              // the entry as written, for the registry's reader
    std::string path;                     // field path of the entry, for errors
    std::function<void(GameObject&)> add; // set when the screen is resolved against a registry
};

struct UiNodeDef {
    std::string name;
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 size{100.0f}; // size beyond the anchors' span
    glm::vec2 position{0.0f};
    bool stretch = false; // fill the parent (anchors 0..1, no offsets)
    bool mask = false;    // clip the children to this rectangle (a button: to its face)
    std::optional<UiImageDef> image;
    std::optional<UiTextDef> text;
    std::optional<UiButtonDef> button;
    std::vector<UiComponentDef> components;
    std::vector<UiNodeDef> children;
};

struct UiScalerDef {
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    // Expand keeps the whole reference screen visible on every shape: nothing anchored inside
    // it is cut, and the layout keeps its proportions to the screen's height when wider.
    ScreenMatchMode mode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0.5f; // MatchWidthOrHeight only: 0 width, 1 height
};

struct ScreenDef {
    std::string file; // as named in errors
    std::string name;
    int sortOrder = 0;
    int layer = UI_LAYER;    // of the canvas and every node under it
    bool raycastable = true; // false: the screen never takes a touch
    bool blocksRaycasts = true;
    UiScalerDef scaler;
    std::vector<UiComponentDef> components; // on the canvas
    std::vector<UiNodeDef> children;
};

enum class UiNodeKind : int { Rect = 0, Image = 1, Text = 2, Button = 3 };

void Read(const JsonNode& node, UiImageDef& out);
void Read(const JsonNode& node, UiTextDef& out);
void Read(const JsonNode& node, UiButtonDef& out);
void Read(const JsonNode& node, UiComponentDef& out);
void Read(const JsonNode& node, UiNodeDef& out);
void Read(const JsonNode& node, UiScalerDef& out);
void Read(const JsonNode& node, ScreenDef& out);

// The node at a slash-separated path of names below the canvas ("MoneyBar/Money"), or null.
const UiNodeDef* FindNode(const ScreenDef& screen, std::string_view path);
// Throws DataError naming the screen's file and the path when the node is absent or of
// another kind: what the code wiring a screen needs is checked when the file loads.
void RequireNode(const ScreenDef& screen, std::string_view path, UiNodeKind kind);

// Turns component names into adders. A reader gets the entry ({"type": .., settings}) and
// returns the adder, or throws DataError through the node it was given.
class ScreenComponents {
  public:
    using Adder = std::function<void(GameObject&)>;
    using Reader = std::function<Adder(const JsonNode& entry)>;

    void Register(std::string type, Reader reader);
    // A component without settings.
    void Register(std::string type, Adder adder);
    // Sets every component's adder; an unknown type throws DataError.
    void Resolve(ScreenDef& screen) const;

  private:
    std::vector<std::pair<std::string, Reader>> _readers;
};

// Reads data/ui/<name>: a missing or malformed file throws DataError.
ScreenDef LoadScreen(const std::filesystem::path& file, std::string_view displayName,
                     const ScreenComponents& components);

} // namespace engine
