// Queries by type and the per-frame hook passes, which the scene keeps as indexes rather than
// walking every component: they must give what a walk over the whole scene gives.
#include "CoreFixture.h"

#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

using namespace coretest;
using engine::Component;
using engine::GameObject;

namespace {

struct Shape : Component {};
struct Round : Shape {};
struct Square : Shape {};
struct Other : Component {};

// Only a late hook; and a subclass that adds the frame hook.
struct LateOnly : Component {
    LateOnly(Log& log, std::string name) : log(log), name(std::move(name)) {}
    void LateUpdate() override { log.push_back(name + ".LateUpdate"); }
    Log& log;
    std::string name;
};
struct LateAndUpdate : LateOnly {
    using LateOnly::LateOnly;
    void Update() override { log.push_back(name + ".Update"); }
};

template <typename T>
T* Add(engine::Scene& scene, const char* name) {
    return scene.CreateGameObject(name).AddComponent<T>();
}

} // namespace

TEST(SceneQuery, FindByTypeFollowsComponentsAsTheyComeAndGo) {
    Headless h;
    Round* round = Add<Round>(h.scene, "round");
    Square* square = Add<Square>(h.scene, "square");
    Add<Other>(h.scene, "other");
    EXPECT_EQ(h.scene.FindObjectsOfType<Shape>(), (std::vector<Shape*>{round, square}));
    EXPECT_EQ(h.scene.FindFirstObjectOfType<Square>(), square);

    // Added after the type was first asked for: found too, in creation order.
    Round* later = Add<Round>(h.scene, "later");
    EXPECT_EQ(h.scene.FindObjectsOfType<Round>(), (std::vector<Round*>{round, later}));
    EXPECT_EQ(h.scene.FindObjectsOfType<Shape>(), (std::vector<Shape*>{round, square, later}));

    round->GetGameObject().SetActive(false);
    EXPECT_EQ(h.scene.FindObjectsOfType<Shape>(), (std::vector<Shape*>{square, later}));
    EXPECT_EQ(h.scene.FindObjectsOfType<Shape>(true), (std::vector<Shape*>{round, square, later}));
    EXPECT_EQ(h.scene.FindFirstObjectOfType<Round>(), later);

    h.scene.Destroy(square->GetGameObject());
    EXPECT_EQ(h.scene.FindFirstObjectOfType<Square>(), square) << "Destroy waits for the frame's end";
    h.driver.Step();
    EXPECT_EQ(h.scene.FindFirstObjectOfType<Square>(), nullptr);
    h.scene.DestroyImmediate(*later);
    EXPECT_EQ(h.scene.FindObjectsOfType<Shape>(true), (std::vector<Shape*>{round}));
}

TEST(SceneQuery, FrameHooksReachOnlyTheirOwnersInCreationOrderEveryFrame) {
    Log log; // outlives the runtime, whose teardown still records each probe's OnDisable
    Headless h;
    Probe& a = h.Spawn(log, "a");
    Add<Other>(h.scene, "plain"); // no hooks at all
    h.scene.CreateGameObject("late").AddComponent<LateOnly>(log, "late");
    h.Spawn(log, "b");
    h.scene.CreateGameObject("both").AddComponent<LateAndUpdate>(log, "both");
    h.driver.Step(); // starts everyone
    const Log expected = {"a.Update", "b.Update", "both.Update", "a.LateUpdate", "late.LateUpdate", "b.LateUpdate",
                          "both.LateUpdate"};
    for (int frame = 0; frame < 3; ++frame) {
        log.clear();
        h.driver.Step();
        std::erase_if(log, [](const std::string& e) { return e.find("FixedUpdate") != std::string::npos; });
        EXPECT_EQ(log, expected) << "frame " << frame;
    }
    // Disabled, then enabled again: back in its place, not at the end.
    a.SetEnabled(false);
    h.driver.Step();
    a.SetEnabled(true);
    log.clear();
    h.driver.Step();
    std::erase_if(log, [](const std::string& e) { return e.find("FixedUpdate") != std::string::npos; });
    EXPECT_EQ(log, expected);
}

TEST(SceneQuery, ComponentsVersionMovesWithEveryAddAndDestroyOnly) {
    Headless h;
    GameObject& o = h.scene.CreateGameObject("O");
    auto version = [&] { return o.ComponentsVersion(); };
    unsigned last = version();
    auto changed = [&] {
        const bool moved = version() != last;
        last = version();
        return moved;
    };
    Round* round = o.AddComponent<Round>();
    EXPECT_TRUE(changed()) << "added";
    o.AddComponent<Other>();
    EXPECT_TRUE(changed());
    o.SetActive(false);
    o.SetActive(true);
    round->SetEnabled(false);
    h.driver.Step();
    EXPECT_FALSE(changed()) << "activation, enabling and frames leave the list as it is";
    h.scene.Destroy(*round);
    EXPECT_FALSE(changed()) << "not gone before the end of the frame";
    h.driver.Step();
    EXPECT_TRUE(changed()) << "destroyed at the end of the frame";
    EXPECT_EQ(o.GetComponent<Shape>(), nullptr);
    h.scene.DestroyImmediate(*o.GetComponent<Other>());
    EXPECT_TRUE(changed()) << "destroyed at once";
}
