/*
 * Exercises the static event table, the component pool and the cached singleton lookup. Each test
 * builds a GameHeadless first, because events go through static functions and that fixture calls
 * Init on them both when it is built and when it is torn down. Results are read from the order of
 * recorded calls and from captured log lines, so a LogCapture has to exist before the calls it is
 * meant to see.
 */
#include "GameFixture.h"

#include "engine/core/Log.h"
#include "game/core/ObjectPool.h"

#include <gtest/gtest.h>

using namespace game;

TEST(EventBus, ObserversRunInReverseOrderAndDuplicatesCount) {
    gametest::GameHeadless h;
    std::vector<std::string> calls;
    auto a = MakeObserver([&](EventArguments&) { calls.push_back("A"); });
    auto b = MakeObserver([&](EventArguments&) { calls.push_back("B"); });
    EventSystemManager::ListenEvent(EventId::PlayerShoot, a);
    EventSystemManager::ListenEvent(EventId::PlayerShoot, b);
    EventSystemManager::ListenEvent(EventId::PlayerShoot, a);
    ShootEventArguments shot;
    engine::LogCapture log;
    EventSystemManager::InvokeEvent(EventId::PlayerShoot, shot);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_TRUE(log.Contains("[EVENT] PlayerShoot Event Invoked"));

    calls.clear();
    // The list holds a, b, a. Dropping the oldest a leaves b, a, which runs from the back as A, B;
    // dropping the newest would have given B, A.
    EventSystemManager::RemoveListener(EventId::PlayerShoot, a); // removes one occurrence
    EventSystemManager::InvokeEvent(EventId::PlayerShoot, shot);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}

TEST(EventBus, InvokingAnUnknownIdCreatesNothingAndLogsNothing) {
    gametest::GameHeadless h;
    engine::LogCapture log;
    FloatEventArguments args(1.0f);
    EventSystemManager::InvokeEvent(EventId::ScoreBoardTimeUpdate, args);
    EXPECT_FALSE(EventSystemManager::HasEntry(EventId::ScoreBoardTimeUpdate));
    EXPECT_TRUE(log.Lines().empty());
    // Removal has to tolerate an id that has no entry. The ListenEvent after it is what must bring
    // the entry into being.
    EventSystemManager::RemoveListener(EventId::ScoreBoardTimeUpdate, MakeObserver([](EventArguments&) {}));
    EventSystemManager::ListenEvent(EventId::ScoreBoardTimeUpdate, MakeObserver([](EventArguments&) {}));
    EXPECT_TRUE(EventSystemManager::HasEntry(EventId::ScoreBoardTimeUpdate));
}

TEST(EventBus, ObserverRemovingItselfDoesNotDisturbTheRun) {
    gametest::GameHeadless h;
    std::vector<std::string> calls;
    // Declared before it is assigned, because the lambda captures it by reference and passes it to
    // RemoveListener from inside its own callback.
    EventObserver self;
    self = MakeObserver([&](EventArguments&) {
        calls.push_back("self");
        EventSystemManager::RemoveListener(EventId::OpponentShoot, self);
    });
    EventSystemManager::ListenEvent(EventId::OpponentShoot, MakeObserver([&](EventArguments&) { calls.push_back("first"); }));
    EventSystemManager::ListenEvent(EventId::OpponentShoot, self);
    ShootEventArguments shot;
    EventSystemManager::InvokeEvent(EventId::OpponentShoot, shot);
    EventSystemManager::InvokeEvent(EventId::OpponentShoot, shot);
    // The observer added last runs first. It removes itself during that run, yet "first" is still
    // reached, neither skipped nor repeated; the second run finds "first" alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "first", "first"}));
}

namespace {
struct Pooled : engine::Component {};
struct Lonely : Singleton<Lonely> {};
} // namespace

TEST(ObjectPool, FirstRequestInstantiatesThenReusesOldestFirst) {
    gametest::GameHeadless h;
    engine::ObjectTemplate ball{"Ball", [](engine::GameObject& root) { root.AddComponent<Pooled>(); }};
    auto& parent = h.scene.CreateGameObject("Level");
    ObjectPool<Pooled> pool(&ball, [&] { return &parent; });
    Pooled* first = pool.GetObject();
    ASSERT_NE(first, nullptr);
    // The pool holds nothing now, as the next request shows by instantiating, yet the count is 1.
    // It therefore does not count waiting objects, and reads 2 below once both are out again.
    EXPECT_EQ(pool.FreeObjectCount(), 1);
    EXPECT_EQ(first->GetGameObject().Parent(), &parent);
    Pooled* second = pool.GetObject();
    EXPECT_NE(first, second) << "an empty pool instantiates";
    pool.AddObjectToPoolFromOutside(first);
    pool.AddObjectToPoolFromOutside(second);
    EXPECT_EQ(pool.GetObject(), first);
    EXPECT_EQ(pool.GetObject(), second);
    EXPECT_EQ(pool.FreeObjectCount(), 2);

    // An object destroyed with its level is lost to the pool, not handed out dangling.
    pool.AddObjectToPool(first);
    // The pooled object is a child of parent and dies with it. GetObjectFromPool then answers
    // null, where GetObject on an empty pool would instantiate.
    h.scene.DestroyImmediate(parent);
    EXPECT_EQ(pool.GetObjectFromPool(), nullptr);
}

TEST(Singleton, MissingInstanceIsLoggedOnEveryReadAndFoundLater) {
    gametest::GameHeadless h;
    engine::LogCapture log;
    EXPECT_EQ(Lonely::Instance(), nullptr);
    EXPECT_EQ(Lonely::Instance(), nullptr);
    // Two failed reads give two lines, so a miss is neither cached nor silenced, and an instance
    // created later can still be found.
    EXPECT_EQ(log.Count("An instance of (anonymous namespace)::Lonely is needed in the scene, but there is none."), 2u);
    auto* lonely = h.scene.CreateGameObject("L").AddComponent<Lonely>();
    EXPECT_EQ(Lonely::Instance(), lonely);
    h.scene.DestroyImmediate(lonely->GetGameObject());
    EXPECT_EQ(Lonely::Instance(), nullptr) << "the cache does not keep a destroyed object";
}
