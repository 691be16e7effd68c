/*
 * Drives a scene frame by frame and checks which component hooks fire, in what order and how
 * often. Probes append entries such as "A.Start" to a shared Log, and the tests compare positions
 * and counts in it. A test usually spawns probes, steps the driver once so that they have started,
 * clears the log and then looks at the frame it cares about. The Log is declared before Headless,
 * so it is destroyed after it and can still take entries written during teardown. Callbacks placed
 * in onUpdate change the scene from inside a running pass.
 */
#include "CoreFixture.h"

#include <gtest/gtest.h>

using namespace coretest;
using engine::GameObject;

TEST(Lifecycle, SceneLoadAwakesAndEnablesEveryoneBeforeAnyStart) {
    Log log;
    Headless h;
    {
        engine::Scene::BuildScope scope(h.scene);
        h.scene.CreateGameObject("A").AddComponent<Probe>(log, "A");
        h.scene.CreateGameObject("B").AddComponent<Probe>(log, "B");
        EXPECT_TRUE(log.empty()) << "nothing runs while the scene is being built";
    }
    h.driver.Step();
    // The earlier of the two starts is the bar: B.Awake has to come before A.Start as well, which
    // fails if A is fully started before B is woken.
    const size_t firstStart = std::min(IndexOf(log, "A.Start"), IndexOf(log, "B.Start"));
    for (const char* e : {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}) EXPECT_LT(IndexOf(log, e), firstStart) << e;
    EXPECT_LT(IndexOf(log, "A.Start"), IndexOf(log, "A.Update"));
    EXPECT_LT(IndexOf(log, "A.Update"), IndexOf(log, "A.LateUpdate"));
}

TEST(Lifecycle, InactiveObjectWaitsForActivation) {
    Log log;
    Headless h;
    Probe& b = h.Spawn(log, "B", false);
    h.driver.RunFrames(3);
    EXPECT_TRUE(log.empty());
    b.GetGameObject().SetActive(true);
    // The exact match comes before the next Step, so both hooks must have run inside SetActive,
    // while Start is left for the frame.
    EXPECT_EQ(log, (Log{"B.Awake", "B.OnEnable"}));
    h.driver.Step();
    EXPECT_LT(IndexOf(log, "B.Start"), IndexOf(log, "B.Update"));
}

TEST(Lifecycle, DisabledComponentAwakesButDoesNotRunUntilEnabled) {
    Log log;
    Headless h;
    Probe* p = nullptr;
    {
        engine::Scene::BuildScope scope(h.scene);
        p = h.scene.CreateGameObject("C").AddComponent<Probe>(log, "C");
        // Switched off while the scope still holds the hooks back, so the component is already
        // disabled when its Awake comes and OnEnable is left out.
        p->SetEnabled(false);
    }
    h.driver.RunFrames(2);
    EXPECT_EQ(log, (Log{"C.Awake"}));
    p->SetEnabled(true);
    h.driver.Step();
    // Awake is the sole entry so far, at index 0, so index 1 is whatever enabling wrote first.
    EXPECT_EQ(log[1], "C.OnEnable");
    EXPECT_LT(IndexOf(log, "C.Start"), IndexOf(log, "C.Update"));
    EXPECT_EQ(CountOf(log, "C.Awake"), 1u);
}

TEST(Lifecycle, TemplateInstantiatedDuringUpdateStartsThisFrameAndUpdatesNext) {
    Log log;
    Headless h;
    engine::ObjectTemplate spawnTemplate{"Spawned", [&](GameObject& root) {
                                             root.AddComponent<Probe>(log, "S");
                                             h.scene.CreateGameObject("Child", &root).AddComponent<Probe>(log, "T");
                                         }};
    Probe& spawner = h.Spawn(log, "P");
    bool spawned = false;
    spawner.onUpdate = [&] {
        // The second Step calls this hook again. The flag keeps it to one spawned tree, so the
        // counts of S and T below speak of one object each.
        if (spawned) return;
        spawned = true;
        log.push_back("spawn");
        h.scene.Instantiate(spawnTemplate);
        log.push_back("spawned");
    };
    h.driver.Step();
    // Awake and OnEnable inside Instantiate, after the whole tree was built.
    const size_t spawnAt = IndexOf(log, "spawn");
    // Directly after the marker: building the child and its probe wrote nothing in between.
    EXPECT_EQ(IndexOf(log, "S.Awake"), spawnAt + 1);
    EXPECT_LT(IndexOf(log, "T.OnEnable"), IndexOf(log, "spawned"));
    EXPECT_EQ(CountOf(log, "S.Start"), 1u) << "Start runs before the end of the spawning frame";
    // Past the second marker, so Start is not part of Instantiate but comes later in the same
    // frame.
    EXPECT_GT(IndexOf(log, "S.Start"), IndexOf(log, "spawned"));
    EXPECT_EQ(CountOf(log, "S.Update"), 0u);
    h.driver.Step();
    EXPECT_EQ(CountOf(log, "S.Update"), 1u);
    EXPECT_EQ(CountOf(log, "T.Update"), 1u);
}

TEST(Lifecycle, DestroyTakesEffectAtEndOfFrame) {
    Log log;
    Headless h;
    Probe& victim = h.Spawn(log, "V");
    Probe& killer = h.Spawn(log, "K");
    // A weak handle, so holding it does not keep the victim alive and its expiry shows that the
    // object was really freed.
    auto handle = victim.GetGameObject().Handle();
    h.driver.Step();
    log.clear();
    killer.onUpdate = [&] {
        // The locked pointer lives only inside this block. Kept any longer, it would hold the
        // object past the end of the frame and the handle would not expire. In the last Step the
        // lock fails and the hook does nothing.
        if (auto v = handle.lock()) {
            h.scene.Destroy(*v);
            EXPECT_EQ(v->Name(), "V") << "still usable for the rest of the frame";
        }
    };
    h.driver.Step();
    // The log was cleared before this frame, so this LateUpdate belongs to the frame that called
    // Destroy: the victim finishes its passes first.
    EXPECT_LT(IndexOf(log, "V.LateUpdate"), IndexOf(log, "V.OnDisable"));
    EXPECT_LT(IndexOf(log, "V.OnDisable"), IndexOf(log, "V.OnDestroy"));
    EXPECT_TRUE(handle.expired());
    log.clear();
    h.driver.Step();
    EXPECT_EQ(CountOf(log, "V.Update"), 0u);
}

TEST(Lifecycle, DestroyImmediateRunsHooksInsideTheCallForTheWholeTree) {
    Log log;
    Headless h;
    Probe& parent = h.Spawn(log, "P");
    h.Spawn(log, "C", true, &parent.GetGameObject());
    h.driver.Step();
    log.clear();
    auto handle = parent.GetGameObject().Handle();
    h.scene.DestroyImmediate(parent.GetGameObject());
    // No pass is running here, so the memory goes at once. Called from inside an update hook, the
    // same function frees only after the pass, as a later test shows.
    EXPECT_TRUE(handle.expired());
    for (const char* e : {"P.OnDisable", "P.OnDestroy", "C.OnDisable", "C.OnDestroy"}) EXPECT_EQ(CountOf(log, e), 1u) << e;
}

TEST(Lifecycle, NeverActiveObjectGetsNoOnDestroy) {
    Log log;
    Headless h;
    Probe& p = h.Spawn(log, "N", false);
    h.scene.DestroyImmediate(p.GetGameObject());
    // OnDestroy is the counterpart of Awake: an object that was never woken has nothing to undo,
    // so destroying it writes no entry.
    EXPECT_TRUE(log.empty());
}

TEST(Lifecycle, ReparentingUnderInactiveParentDisables) {
    Log log;
    Headless h;
    Probe& hidden = h.Spawn(log, "H", false);
    Probe& c = h.Spawn(log, "C");
    h.driver.Step();
    log.clear();
    c.GetGameObject().SetParent(&hidden.GetGameObject());
    // Only the inherited state changed. C is disabled through its new parent, without a destroy
    // and without its own active flag being touched.
    EXPECT_EQ(log, (Log{"C.OnDisable"}));
    EXPECT_EQ(h.scene.FindFirstObjectOfType<Probe>(), nullptr);
    hidden.GetGameObject().SetActive(true);
    // Activating H brings C back too. H was created first, so it is the first match.
    EXPECT_EQ(h.scene.FindFirstObjectOfType<Probe>(), &hidden);
    EXPECT_EQ(hidden.GetGameObject().GetComponentInChildren<Probe>(), &hidden);
    // The search upwards begins at the object itself, so C finds its own probe before the
    // parent's.
    EXPECT_EQ(c.GetGameObject().GetComponentInParent<Probe>(), &c);
    EXPECT_EQ(hidden.GetGameObject().GetComponentsInChildren<Probe>().size(), 2u);
}

TEST(Lifecycle, IdleUpdateIsSkippedInItsPlaceAndRunsAgainOnceWoken) {
    Log log;
    Headless h;
    Probe& a = h.Spawn(log, "A");
    Probe& b = h.Spawn(log, "B");
    h.Spawn(log, "C");
    h.driver.Step();
    b.SetIdle(true);
    log.clear();
    h.driver.Step();
    EXPECT_EQ(CountOf(log, "B.Update"), 0u);
    EXPECT_EQ(CountOf(log, "B.LateUpdate"), 1u) << "only Update idles";
    EXPECT_EQ(CountOf(log, "C.Update"), 1u);
    // Woken by a component updated before it: it runs in this very frame, in creation order.
    a.onUpdate = [&] { b.SetIdle(false); };
    log.clear();
    h.driver.Step();
    EXPECT_LT(IndexOf(log, "A.Update"), IndexOf(log, "B.Update"));
    EXPECT_LT(IndexOf(log, "B.Update"), IndexOf(log, "C.Update"));
    // Idle across a disable and enable, as a component that never gets busy again.
    a.onUpdate = nullptr;
    // A's hook had to be cleared first, or it would wake B again in the next Step. The idle mark
    // must outlast the disable and enable, which otherwise put the component back among those that
    // run.
    b.SetIdle(true);
    b.SetEnabled(false);
    b.SetEnabled(true);
    log.clear();
    h.driver.Step();
    EXPECT_EQ(CountOf(log, "B.Update"), 0u);
}

TEST(Lifecycle, UpdateDestroyingItselfAndOthersAtOnceSkipsThemAndFreesThemAfterThePass) {
    Log log;
    Headless h;
    Probe& a = h.Spawn(log, "A");
    Probe& b = h.Spawn(log, "B");
    Probe& c = h.Spawn(log, "C");
    h.driver.Step();
    // Weak pointers observe the lifetimes without extending them. B and C are watched as
    // components, A as a whole object.
    std::weak_ptr<engine::Component> bAlive = b.WeakSelf(), cAlive = c.WeakSelf();
    std::weak_ptr<GameObject> aObject = a.GetGameObject().Handle();
    // Starts as true so that the check below also fails if A's hook never ran.
    bool freedDuringPass = true;
    a.onUpdate = [&] {
        h.scene.DestroyImmediate(c);                  // a later component
        h.scene.DestroyImmediate(a.GetGameObject()); // its own object, from inside its hook
        // This callback belongs to the probe it has just destroyed, so its captures stay usable
        // only because freeing waits for the pass to end.
        freedDuringPass = cAlive.expired() || aObject.expired();
    };
    b.onUpdate = [&] { h.scene.DestroyImmediate(b); };
    log.clear();
    h.driver.Step();
    EXPECT_FALSE(freedDuringPass) << "still allocated while the pass runs";
    EXPECT_EQ(CountOf(log, "C.Update"), 0u) << "destroyed before its turn";
    EXPECT_EQ(CountOf(log, "B.Update"), 1u);
    // The destroyed components are out of the later pass of the same frame too, though their
    // memory was held through the update pass.
    EXPECT_EQ(CountOf(log, "A.LateUpdate") + CountOf(log, "B.LateUpdate") + CountOf(log, "C.LateUpdate"), 0u);
    EXPECT_TRUE(bAlive.expired() && cAlive.expired() && aObject.expired()) << "freed once the pass ended";
    for (const char* e : {"A.OnDestroy", "B.OnDestroy", "C.OnDestroy"}) EXPECT_EQ(CountOf(log, e), 1u) << e;
}

// A component that stops running leaves the per-frame lists; coming back, it must take its
// creation-order place again, run this very pass when woken before its turn, and run once.
TEST(Lifecycle, ComponentThatStopsAndComesBackKeepsItsPlaceInTheOrder) {
    enum class How { Disable, Deactivate, Idle };
    struct Case {
        How how;
        int waker, sleeper; // indices into A..E
        bool wakesTwice; // woken, sent back to sleep and woken again in the same hook
        // Follows from the creation order: waker 0 runs before sleeper 3, so the sleeper still
        // gets its turn and the count is 1. Waker 3 runs after sleeper 1, whose turn has passed,
        // so it is 0.
        int updatesThisFrame;
    };
    const Case cases[] = {
        {How::Disable, 0, 3, false, 1},    // woken before its turn
        {How::Deactivate, 0, 3, false, 1},
        {How::Idle, 0, 3, false, 1},
        {How::Disable, 3, 1, false, 0},    // woken after its turn: next frame
        {How::Deactivate, 4, 0, false, 0},
        {How::Idle, 3, 1, false, 0},
        {How::Disable, 0, 2, true, 1},     // listed once, so it runs once
        {How::Idle, 1, 4, true, 1},
    };
    const std::vector<std::string> names{"A", "B", "C", "D", "E"};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "how " << static_cast<int>(k.how) << " waker " << names[k.waker]
                                        << " sleeper " << names[k.sleeper]);
        Log log;
        Headless h;
        std::vector<Probe*> probes;
        for (const auto& name : names) probes.push_back(&h.Spawn(log, name));
        Probe& sleeper = *probes[k.sleeper];
        // One switch for the three ways to stop, so each case goes through the same steps. True
        // stops the sleeper, false brings it back.
        const auto sleep = [&](bool asleep) {
            switch (k.how) {
            case How::Disable: sleeper.SetEnabled(!asleep); break;
            case How::Deactivate: sleeper.GetGameObject().SetActive(!asleep); break;
            case How::Idle: sleeper.SetIdle(asleep); break;
            }
        };
        h.driver.Step();
        sleep(true);
        h.driver.RunFrames(2); // its list has dropped it by now
        probes[k.waker]->onUpdate = [&] {
            sleep(false);
            if (k.wakesTwice) {
                sleep(true);
                sleep(false);
            }
        };
        log.clear();
        h.driver.Step();
        EXPECT_EQ(CountOf(log, names[k.sleeper] + ".Update"), static_cast<size_t>(k.updatesThisFrame));
        // Without this, the wakesTwice cases would stop and wake the sleeper again in the frame
        // that checks the settled order.
        probes[k.waker]->onUpdate = nullptr;
        log.clear();
        h.driver.Step();
        Log updates, lateUpdates;
        for (const auto& e : log) {
            // The dot matters: "A.LateUpdate" and "A.FixedUpdate" also end in "Update", but not in
            // ".Update". Names are one letter long, so the first character is enough.
            if (e.ends_with(".Update")) updates.push_back(e.substr(0, 1));
            if (e.ends_with(".LateUpdate")) lateUpdates.push_back(e.substr(0, 1));
        }
        // Equality with the full list proves order and count together: a sleeper put at the end or
        // listed twice would fail.
        EXPECT_EQ(updates, names);
        EXPECT_EQ(lateUpdates, names);
    }
}
