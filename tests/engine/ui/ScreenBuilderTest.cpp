// Screens from data: what a file builds, and how a bad file is reported before anything is built.
#include "engine/ui/ScreenBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "tests/engine/ui/UiFixture.h"

#include <string>
#include <vector>

namespace engine::test {
namespace {

// Records where it was added and whether the node's children existed by then.
class Probe : public Component {
  public:
    // Read at the moment the component is added, so it records the build order and not the
    // finished tree.
    bool sawChildren = false;
    glm::vec2 offset{0.0f};
};

ScreenComponents ProbeComponents() {
    ScreenComponents components;
    // Works in two stages. The outer function reads the JSON entry while the screen is being
    // resolved, so a bad field fails before any object exists; the function it returns runs later,
    // once for the object being built.
    components.Register("Probe", [](const JsonNode& entry) -> ScreenComponents::Adder {
        glm::vec2 offset{0.0f};
        // The field may be left out, in which case the zero above stands. A value of the wrong
        // shape is an error, as the offset of 3 in the bad-file table shows.
        OptionalField(entry, "offset", offset);
        // Captured by value because the local variable is gone by the time the screen is built.
        return [offset](GameObject& o) {
            auto* probe = o.AddComponent<Probe>();
            probe->sawChildren = o.GetTransform().ChildCount() > 0;
            probe->offset = offset;
        };
    });
    return components;
}

// The path only labels error messages, as the text comes in directly. Both steps can throw: the
// first for the screen's own fields, the second for component names and their fields.
ScreenDef Parse(const std::string& text) {
    ScreenDef screen = ParseJsonAsset<ScreenDef>(text, "data/ui/test.json");
    // The registry is a temporary that ends with this statement, yet screens are built from the
    // result later, so the definition has to carry its resolved components itself.
    ProbeComponents().Resolve(screen);
    return screen;
}

// Names joined by slashes form the paths the tests look up, such as Bar/Money. Layer and scaler
// are left out on purpose of the checks below, which expect the defaults for them.
const char* const SCREEN = R"({
  "name": "Shop", "sortOrder": 7,
  "children": [
    {"name": "Bar", "anchor": [1, 1], "pivot": [1, 1], "position": [-40, -70], "size": [430, 118],
     "components": [{"type": "Probe", "offset": [3, 4]}],
     "children": [{"name": "Money", "text": {"text": "12", "fontSize": 50}, "size": [300, 100]}]},
    {"name": "Buy", "button": {"face": "btn", "label": "BUY", "fontSize": 40}, "size": [200, 80], "mask": true,
     "children": [{"name": "Icon", "image": {"sprite": "coin"}, "size": [40, 40]}]},
    {"name": "Fill", "stretch": true}
  ]})";

class ScreenBuilderTest : public UiFixture {};

TEST_F(ScreenBuilderTest, BuildsTheTreeWithTheStyleAroundTextsAndButtons) {
    UiStyle style;
    style.buttonShadowOffset = {0.0f, -9.0f};
    int decorated = 0;
    // Called during BuildScreen, so the expectations inside run then. The counter proves
    // afterwards that it ran once, for the only button in the data.
    style.decorateButton = [&](GameObject& holder, Button& button, Image& face) {
        ++decorated;
        EXPECT_EQ(holder.GetComponent<Button>(), &button);
        EXPECT_EQ(face.GetGameObject().Name(), "Face");
    };
    BuiltScreen screen = BuildScreen(runtime.GetScene(), Parse(SCREEN), style);

    GameObject& canvas = screen.Canvas();
    EXPECT_EQ(canvas.Name(), "Shop");
    EXPECT_EQ(canvas.GetComponent<Canvas>()->SortOrder(), 7);
    EXPECT_EQ(canvas.Layer(), UI_LAYER);
    ASSERT_NE(canvas.GetComponent<CanvasScaler>(), nullptr);
    // The data has no scaler entry, so this is the default, halfway between matching width and
    // height.
    EXPECT_FLOAT_EQ(canvas.GetComponent<CanvasScaler>()->m_matchWidthOrHeight, 0.5f);

    RectTransform& bar = RectTransform::Of(screen.Object("Bar"));
    EXPECT_EQ(bar.AnchorMin(), glm::vec2(1.0f));
    EXPECT_EQ(bar.Pivot(), glm::vec2(1.0f));
    EXPECT_EQ(bar.AnchoredPosition(), glm::vec2(-40.0f, -70.0f));
    EXPECT_EQ(bar.SizeDelta(), glm::vec2(430.0f, 118.0f));
    auto* probe = screen.Object("Bar").GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->sawChildren) << "listed components come after the node's children";
    EXPECT_EQ(probe->offset, glm::vec2(3.0f, 4.0f));

    // A text: its shadow one font-size fraction below, both the holder's size.
    TextElement* money = screen.Text("Bar/Money");
    // The path names the node, but the element returned sits on a child called Text. The node
    // itself is only a holder, which lets the shadow be a separate object beside the text.
    EXPECT_EQ(money->Text(), "12");
    EXPECT_EQ(money->GetGameObject().Name(), "Text");
    TextElement* shadow = screen.At("Bar/Money").shadow;
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->Color(), style.textShadowColor);
    // Up is positive, so a drop is negative: font size 50 times the style's fraction.
    EXPECT_FLOAT_EQ(RectTransform::Of(shadow->GetGameObject()).AnchoredPosition().y,
                    -50.0f * style.textShadowDrop);
    EXPECT_EQ(RectTransform::Of(shadow->GetGameObject()).SizeDelta(), glm::vec2(300.0f, 100.0f));

    // A button: drop shadow and face under the holder, label and children on the face.
    EXPECT_EQ(decorated, 1);
    // At gives the parts made for one node. For a button the Button component is on the holder,
    // while image, mask and child nodes belong to the face.
    const BuiltScreen::Parts& buy = screen.At("Buy");
    ASSERT_NE(buy.button, nullptr);
    EXPECT_EQ(buy.image->SpriteName(), "btn");
    EXPECT_TRUE(buy.image->RaycastTarget()) << "the face takes the touch";
    EXPECT_NE(buy.face->GetComponent<RectMask>(), nullptr);
    EXPECT_EQ(buy.text->Text(), "BUY");
    // Lookup paths follow the file and not the scene. Icon is found as Buy/Icon although its
    // parent in the scene is the face.
    EXPECT_EQ(screen.Object("Buy/Icon").GetTransform().Parent(), &buy.face->GetTransform());
    // The shadow has to be the first child, since later siblings draw over earlier ones and the
    // face must cover it.
    EXPECT_EQ(screen.Object("Buy").GetTransform().GetChild(0)->GetGameObject().Name(), "DropShadow");
    EXPECT_EQ(RectTransform::Of(screen.Object("Buy").GetTransform().GetChild(0)->GetGameObject())
                  .AnchoredPosition(),
              glm::vec2(0.0f, -9.0f));

    EXPECT_EQ(RectTransform::Of(screen.Object("Fill")).AnchorMax(), glm::vec2(1.0f));
    // An unknown path throws instead of returning an empty entry, so a mistyped name shows at
    // once.
    EXPECT_THROW(screen.At("Bar/Nothing"), std::logic_error);
}

// With neither shadow nor styled element there is nothing to keep apart, so no holder is made and
// the text component goes on the node's own object.
TEST_F(ScreenBuilderTest, APlainTextWithoutShadowSitsOnTheNodeItself) {
    BuiltScreen screen =
        BuildScreen(runtime.GetScene(), Parse(R"({"name": "Floating", "layer": 0, "children": [
        {"name": "Perfect", "size": [900, 190], "text": {"text": "WOW", "shadow": false, "plain": true, "wrap": true}}]})"),
                    UiStyle{.addText = [](GameObject&, const std::string&) -> TextElement* {
                        ADD_FAILURE() << "plain texts skip the style's element";
                        return nullptr;
                    }});
    TextElement* text = screen.Text("Perfect");
    EXPECT_EQ(&text->GetGameObject(), &screen.Object("Perfect"));
    EXPECT_TRUE(text->Wrapping());
    EXPECT_EQ(screen.At("Perfect").shadow, nullptr);
    // Layer 0 is given in the file and must replace the UI layer used when none is given.
    EXPECT_EQ(screen.Object("Perfect").Layer(), 0) << "nodes take the canvas's layer";
}

// One parsed definition is built twice, so building must leave it unchanged and share no objects
// between the results. This is how a list can stamp out its rows.
TEST_F(ScreenBuilderTest, NodesBuiltIntoAParentAreAFreshTreeOnItsLayerEachTime) {
    const ScreenDef row = Parse(R"({"name": "Row", "layer": 3, "children": [
        {"name": "Cell", "image": {"sprite": "cell"}, "size": [800, 100],
         "children": [{"name": "Name", "text": {"text": "", "shadow": false, "plain": true}, "size": [400, 80]}]}]})");
    GameObject& list = runtime.GetScene().CreateGameObject("List");
    list.SetLayer(5);
    BuiltScreen first = BuildScreenInto(runtime.GetScene(), list, row, UiStyle{});
    BuiltScreen second = BuildScreenInto(runtime.GetScene(), list, row, UiStyle{});
    // When building into a parent, that parent plays the part of the root.
    EXPECT_EQ(&first.Canvas(), &list);
    EXPECT_EQ(first.Object("Cell").GetTransform().Parent(), &list.GetTransform());
    EXPECT_NE(&first.Object("Cell"), &second.Object("Cell"));
    EXPECT_NE(first.Text("Cell/Name"), second.Text("Cell/Name"));
    EXPECT_EQ(first.Object("Cell/Name").Layer(), 5) << "the parent's layer, not the file's";
    // One Cell from each build, directly under the list: the definition's own name, Row, makes no
    // object in between.
    EXPECT_EQ(list.GetTransform().ChildCount(), 2u);
    EXPECT_EQ(list.GetComponent<Canvas>(), nullptr) << "no canvas of its own";
}

// The field path counts from 0, so children[0].children[0].size is the size of B inside A. A name
// with a slash is refused because the slash separates the steps of a lookup path.
TEST(ScreenDefTest, ABadFileNamesTheFileAndTheFieldPath) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"children": []})", "data/ui/test.json: name: missing field"},
        {R"({"name": "S", "children": [{"name": "A", "children": [{"name": "B", "size": "big"}]}]})",
         "data/ui/test.json: children[0].children[0].size: expected"},
        {R"({"name": "S", "children": [{"name": "A", "image": {"sprite": "x"}, "text": {}}]})",
         "data/ui/test.json: children[0]: a node is at most one of image, text and button"},
        {R"({"name": "S", "children": [{"name": "A", "text": {"align": "Middle"}}]})",
         "data/ui/test.json: children[0].text.align: expected one of Left, Center, Right"},
        {R"({"name": "S", "children": [{"name": "A/B"}]})",
         "data/ui/test.json: children[0].name: expected a name"},
        {R"({"name": "S", "children": [{"name": "A", "components": ["Shine"]}]})",
         "data/ui/test.json: children[0].components[0]: unknown component \"Shine\""},
        {R"({"name": "S", "children": [{"name": "A", "components": [{"type": "Probe", "offset": 3}]}]})",
         "data/ui/test.json: children[0].components[0].offset: expected"},
        {R"({"name": "S", "scaler": {"matchWidthOrHeight": 2}})",
         "data/ui/test.json: scaler.matchWidthOrHeight"},
        {R"({"name": "S", "children": [{"name": "A", "button": {"label": "GO"}}]})",
         "data/ui/test.json: children[0].button.face: missing field"},
    };
    for (const auto& c : cases) {
        try {
            Parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const DataError& e) {
            // A substring is enough, since some entries give only the start of the message, up to
            // the word "expected".
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

// Works on the parsed definition alone, with no scene, so code can check the nodes it relies on
// before building.
TEST(ScreenDefTest, RequiredNodesAreCheckedByPathAndKind) {
    const ScreenDef screen = Parse(SCREEN);
    // Bar has no image, text or button, which makes it a plain Rect.
    EXPECT_NO_THROW(RequireNode(screen, "Bar", UiNodeKind::Rect));
    EXPECT_NO_THROW(RequireNode(screen, "Bar/Money", UiNodeKind::Text));
    EXPECT_NO_THROW(RequireNode(screen, "Buy/Icon", UiNodeKind::Image));
    const struct {
        const char* path;
        UiNodeKind kind;
        const char* error;
    } cases[] = {
        {"Bar/Cash", UiNodeKind::Image, "data/ui/test.json: Bar/Cash: missing node"},
        {"Bar/Money", UiNodeKind::Button, "data/ui/test.json: Bar/Money: expected button"},
        {"Money", UiNodeKind::Text, "data/ui/test.json: Money: missing node"},
    };
    for (const auto& c : cases) {
        try {
            RequireNode(screen, c.path, c.kind);
            ADD_FAILURE() << "accepted " << c.path;
        } catch (const DataError& e) {
            // The whole message is compared here. A path starts at the top level, so Money on its
            // own is missing although Bar/Money exists.
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

} // namespace
} // namespace engine::test
