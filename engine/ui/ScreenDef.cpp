/*
 * Parses a screen's JSON into a ScreenDef tree and looks nodes up in it by path. LoadScreen reads
 * the whole tree through the Read overloads, then Resolve walks the finished tree and gives each
 * component its adder. A field absent from the JSON keeps the value its struct already holds, so
 * the range checks come after the reads and hold for defaults too. FindNode and RequireNode use
 * only names and kinds, so they do not depend on Resolve having run.
 */
#include "engine/ui/ScreenDef.h"

#include <algorithm>

namespace engine {

void Read(const JsonNode& node, UiImageDef& out) {
    Field(node, "sprite", out.sprite);
    ColorField(node, "color", out.color, out.color);
    OptionalField(node, "sliced", out.sliced);
}

void Read(const JsonNode& node, UiTextDef& out) {
    OptionalField(node, "text", out.text);
    OptionalField(node, "fontSize", out.fontSize);
    ColorField(node, "color", out.color, out.color);
    if (node.Has("align"))
        ReadEnumName(
            node.Member("align"), out.align,
            {{"Left", TextAlignH::Left}, {"Center", TextAlignH::Center}, {"Right", TextAlignH::Right}});
    OptionalField(node, "wrap", out.wrap);
    OptionalField(node, "shadow", out.shadow);
    // Read into a local so that the optional stays empty when the key is absent, which is what
    // leaves the choice to the style.
    if (node.Has("shadowColor")) {
        glm::vec4 colour{1.0f};
        ColorField(node, "shadowColor", colour);
        out.shadowColor = colour;
    }
    OptionalField(node, "shadowOffset", out.shadowOffset);
    OptionalField(node, "plain", out.plain);
    // The negated comparison rejects NaN as well as zero and negative sizes.
    if (!(out.fontSize > 0.0f))
        node.Member("fontSize").Fail("must be positive");
}

void Read(const JsonNode& node, UiButtonDef& out) {
    Field(node, "face", out.face);
    OptionalField(node, "label", out.label);
    OptionalField(node, "fontSize", out.fontSize);
    if (!(out.fontSize > 0.0f))
        node.Member("fontSize").Fail("must be positive");
}

void Read(const JsonNode& node, UiComponentDef& out) {
    // Resolve runs after parsing and rebuilds a JsonNode from this path, so its errors still point
    // at the entry.
    out.path = node.Path();
    if (node.Value().is_string()) {
        Read(node, out.type);
        // The short form "Spin" becomes {"type": "Spin"}, so a reader gets an object whichever
        // form the file used.
        out.settings = nlohmann::json::object({{"type", out.type}});
        return;
    }
    Field(node, "type", out.type);
    out.settings = node.Value();
}

void Read(const JsonNode& node, UiNodeDef& out) {
    Field(node, "name", out.name);
    // FindNode splits paths at slashes, so a node named "A/B" could not be reached: the lookup
    // would want "B" below "A".
    if (out.name.empty() || out.name.find('/') != std::string::npos)
        node.Member("name").Fail("expected a name without '/'");
    // The shorthand sets both corners and is read first, so either one can still be overridden:
    // anchor [0, 1] with anchorMax [1, 1] spans the parent's top edge.
    if (node.Has("anchor")) {
        Field(node, "anchor", out.anchorMin);
        out.anchorMax = out.anchorMin;
    }
    OptionalField(node, "anchorMin", out.anchorMin);
    OptionalField(node, "anchorMax", out.anchorMax);
    OptionalField(node, "pivot", out.pivot);
    OptionalField(node, "size", out.size);
    OptionalField(node, "position", out.position);
    OptionalField(node, "stretch", out.stretch);
    OptionalField(node, "mask", out.mask);
    OptionalField(node, "image", out.image);
    OptionalField(node, "text", out.text);
    OptionalField(node, "button", out.button);
    if (int(out.image.has_value()) + int(out.text.has_value()) + int(out.button.has_value()) > 1)
        node.Fail("a node is at most one of image, text and button");
    OptionalField(node, "components", out.components);
    OptionalField(node, "children", out.children);
}

void Read(const JsonNode& node, UiScalerDef& out) {
    OptionalField(node, "referenceResolution", out.referenceResolution);
    if (node.Has("mode"))
        ReadEnumName(node.Member("mode"), out.mode,
                     {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                      {"Expand", ScreenMatchMode::Expand},
                      {"Shrink", ScreenMatchMode::Shrink}});
    OptionalField(node, "matchWidthOrHeight", out.matchWidthOrHeight);
    if (!(out.referenceResolution.x > 0.0f && out.referenceResolution.y > 0.0f))
        node.Member("referenceResolution").Fail("must be positive");
    if (!(out.matchWidthOrHeight >= 0.0f && out.matchWidthOrHeight <= 1.0f))
        node.Member("matchWidthOrHeight").Fail("expected 0 .. 1");
}

void Read(const JsonNode& node, ScreenDef& out) {
    out.file = node.File();
    Field(node, "name", out.name);
    OptionalField(node, "sortOrder", out.sortOrder);
    OptionalField(node, "layer", out.layer);
    OptionalField(node, "raycastable", out.raycastable);
    OptionalField(node, "blocksRaycasts", out.blocksRaycasts);
    OptionalField(node, "scaler", out.scaler);
    OptionalField(node, "components", out.components);
    OptionalField(node, "children", out.children);
    if (out.layer < 0 || out.layer > 31)
        node.Member("layer").Fail("expected 0 .. 31");
}

namespace {

// Returns a pointer into the vector, valid only while the vector is unchanged; of siblings with
// the same name the first is found.
const UiNodeDef* FindChild(const std::vector<UiNodeDef>& nodes, std::string_view name) {
    const auto it =
        std::find_if(nodes.begin(), nodes.end(), [&](const UiNodeDef& n) { return n.name == name; });
    return it == nodes.end() ? nullptr : &*it;
}

UiNodeKind KindOf(const UiNodeDef& node) {
    if (node.image)
        return UiNodeKind::Image;
    if (node.text)
        return UiNodeKind::Text;
    if (node.button)
        return UiNodeKind::Button;
    return UiNodeKind::Rect;
}

// Visits a level's own components, then goes depth first through its nodes; the references are
// mutable so that Resolve can write the adders in place.
template <class Visit>
void ForEachComponent(std::vector<UiComponentDef>& components, std::vector<UiNodeDef>& nodes,
                      const Visit& visit) {
    for (UiComponentDef& c : components)
        visit(c);
    for (UiNodeDef& n : nodes)
        ForEachComponent(n.components, n.children, visit);
}

} // namespace

// For "MoneyBar/Money" the first pass looks up "MoneyBar" and keeps "Money", and the second finds
// no slash, takes the rest and empties the path. An empty path gives null, since no pass runs.
const UiNodeDef* FindNode(const ScreenDef& screen, std::string_view path) {
    const std::vector<UiNodeDef>* level = &screen.children;
    const UiNodeDef* node = nullptr;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        node = FindChild(*level, path.substr(0, slash));
        if (!node)
            return nullptr;
        level = &node->children;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node;
}

void RequireNode(const ScreenDef& screen, std::string_view path, UiNodeKind kind) {
    // Indexed by the value of UiNodeKind, so the order must follow the enum.
    static constexpr const char* KIND_NAMES[] = {"rectangle", "image", "text", "button"};
    const UiNodeDef* node = FindNode(screen, path);
    if (!node)
        throw DataError(screen.file + ": " + std::string(path) + ": missing node");
    // Asking for Rect accepts a node of any kind, as each one has a rectangle.
    if (kind != UiNodeKind::Rect && KindOf(*node) != kind)
        throw DataError(screen.file + ": " + std::string(path) + ": expected " +
                        KIND_NAMES[static_cast<int>(kind)]);
}

void ScreenComponents::Register(std::string type, Reader reader) {
    _readers.emplace_back(std::move(type), std::move(reader));
}

// The wrapping lambda takes a JsonNode, so this call picks the Reader overload; it ignores the
// entry, settings included.
void ScreenComponents::Register(std::string type, Adder adder) {
    Register(std::move(type), [adder = std::move(adder)](const JsonNode&) { return adder; });
}

void ScreenComponents::Resolve(ScreenDef& screen) const {
    ForEachComponent(screen.components, screen.children, [&](UiComponentDef& component) {
        const JsonNode entry(component.settings, screen.file, component.path);
        // The search takes the first match, so a type registered twice keeps its first reader.
        const auto it = std::find_if(_readers.begin(), _readers.end(),
                                     [&](const auto& r) { return r.first == component.type; });
        if (it == _readers.end())
            entry.Fail("unknown component \"" + component.type + "\"");
        component.add = it->second(entry);
    });
}

ScreenDef LoadScreen(const std::filesystem::path& file, std::string_view displayName,
                     const ScreenComponents& components) {
    ScreenDef screen = LoadJsonAsset<ScreenDef>(file, displayName);
    components.Resolve(screen);
    return screen;
}

} // namespace engine
