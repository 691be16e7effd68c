/*
 * Runs the state machine and game manager inside the game's real scene. GameSceneFixture loads the
 * data and builds the scene, and the tests then step frames, switch states or change the saved
 * level. Where the order of state callbacks matters, a RecordingState takes the place of a game
 * state and writes each callback to a log owned by the test. Such states live on the test's stack,
 * so the machine is set to null before they go out of scope.
 */
#include "GameFixture.h"

#include "game/content/GameScene.h"
#include "game/core/GameManager.h"
#include "game/core/InputManager.h"
#include "game/core/LevelManager.h"
#include "game/core/StateMachine.h"
#include "game/flow/GameFlowStates.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

struct RecordingState : State {
    explicit RecordingState(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    const char* Name() const override { return name.c_str(); }
    // Logs the machine's current state as well as its own name, so "A.enter:A" proves that the
    // machine already points at the new state when enter runs.
    void OnStateEnter(StateMachine& m) override { log.push_back(name + ".enter:" + m.CurrentState()->Name()); }
    void OnStateUpdate(StateMachine&) override { log.push_back(name + ".update"); }
    void OnStateFixedUpdate(StateMachine&) override { log.push_back(name + ".fixed"); }
    void OnStateLateUpdate(StateMachine&) override { log.push_back(name + ".late"); }
    void OnStateExit(StateMachine&) override { log.push_back(name + ".exit"); }
    std::vector<std::string>& log;
    std::string name;
};

size_t Count(const std::vector<std::string>& log, const std::string& what) {
    return static_cast<size_t>(std::count(log.begin(), log.end(), what));
}

// The game's real scene, built from the data assets of the source tree.
struct GameSceneFixture : gametest::GameHeadless {
    // The data comes from the source tree, not from copies made for the tests, so a change to the
    // shipped assets can change these results.
    GameData data = GameData::Load(std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data");
    GameSceneFixture() { GameScene::Build(*runtime, data); }
};

} // namespace

TEST(StateMachine, GameStartsInTheTrainingIntroAndBuildsTheLevel) {
    GameSceneFixture f;
    f.driver.Step();
    auto* machine = StateMachine::Instance();
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->CurrentState(), machine->TrainingIntroState.get());
    ASSERT_NE(GameManager::Instance, nullptr);
    EXPECT_NE(GameManager::Instance->CurrentScene(), nullptr);
    EXPECT_NE(LevelManager::Instance, nullptr);
    EXPECT_FALSE(machine->IsUserInTrain());
}

TEST(StateMachine, FirstHoldAfterTheIntroEntersTraining) {
    GameSceneFixture f;
    f.driver.RunFrames(3);
    auto* machine = StateMachine::Instance();
    // The pointer goes down once and is never lifted, so the hold is still in force when the
    // intro's wait ends during the ten frames below.
    f.runtime->GetInput().OnPointerDown({100, 100});
    f.driver.Step();
    EXPECT_EQ(machine->CurrentState(), machine->TrainingIntroState.get()) << "the intro waits 0.1 s first";
    f.driver.RunFrames(10);
    EXPECT_TRUE(machine->IsUserInTrain());
}

TEST(StateMachine, SetStateExitsBeforeEnteringEvenTheSameState) {
    GameSceneFixture f;
    std::vector<std::string> log;
    RecordingState a(log, "A"), b(log, "B");
    auto* machine = StateMachine::Instance();
    machine->SetState(&a);
    machine->SetState(&b);
    // Setting the current state again is not a no-op: it logs B.exit and B.enter:B once more. The
    // null that follows only exits.
    machine->SetState(&b);
    machine->SetState(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"A.enter:A", "A.exit", "B.enter:B", "B.exit", "B.enter:B", "B.exit"}));
}

TEST(StateMachine, PauseStopsUpdateAndInputButNotPhysicsOrLateForwarding) {
    GameSceneFixture f;
    f.driver.Step();
    std::vector<std::string> log;
    RecordingState a(log, "A");
    auto* machine = StateMachine::Instance();
    // Takes the place of the intro state, so the counts below come from this recorder alone.
    machine->SetState(&a);
    MouseDownInputHandler down(false);
    int presses = 0;
    down.InputDetected.Add([&] { ++presses; });
    down.StartGettingInput();

    GameManager::Instance->PauseGame(true);
    f.runtime->GetInput().OnPointerDown({1, 1});
    // One frame while paused still delivers the fixed and late callbacks but neither the update
    // nor the press. The next frame, after the pause is lifted, brings the first update.
    f.runtime->Frame(0.02f, 0.02f);
    EXPECT_EQ(Count(log, "A.update"), 0u);
    EXPECT_EQ(Count(log, "A.fixed"), 1u);
    EXPECT_EQ(Count(log, "A.late"), 1u);
    EXPECT_EQ(presses, 0) << "no input while paused";

    GameManager::Instance->PauseGame(false);
    f.runtime->Frame(0.02f, 0.02f);
    EXPECT_EQ(Count(log, "A.update"), 1u);
    machine->SetState(nullptr);
}

TEST(GameManager, SavedLevelCounter) {
    GameSceneFixture f;
    f.driver.Step();
    GameManager& gm = *GameManager::Instance;
    EXPECT_EQ(gm.GetLevel(), 1);
    EXPECT_EQ(gm.GetLevelIndex(), 0);
    EXPECT_EQ(gm.GetLevelString(), "1");

    gm.SaveLevel(4);
    // Starts at a value the store cannot hold here, so an event that never fired would show up as
    // -1 and not as a plausible level.
    int seenAtComplete = -1;
    engine::Connection c = GameManager::OnLevelComplete.Connect([&] { seenAtComplete = f.preferences.GetInt("level"); });
    gm.LevelCompleted();
    EXPECT_EQ(seenAtComplete, 5) << "the store is written before the event";

    gm.JumpToLevel(3);
    // The store counts from zero while players see levels from one: an empty store reads as level
    // 1 with index 0, and a jump to level 3 saves 2.
    EXPECT_EQ(f.preferences.GetInt("level"), 2);
    EXPECT_EQ(StateMachine::Instance()->CurrentState(), StateMachine::Instance()->TrainingIntroState.get());
    gm.SaveLevel(0);
    gm.PreviousLevel();
    EXPECT_EQ(f.preferences.GetInt("level"), -1) << "no lower bound";
}

TEST(GameManager, InitializeLevelReplacesTheCloneAndSpawnsFromDataHolders) {
    GameSceneFixture f;
    int courts = 0;
    // Both data holders name this template, so the court and the readable each add a Readable and
    // raise the count. That is how a single search finds them both.
    f.runtime->GetTemplates().Register({"TestCourt", [&](engine::GameObject& root) {
                                            ++courts;
                                            root.AddComponent<Readable>();
                                        }});
    Level level;
    level.courtDataHolder = {"TestCourt", {1, 0, 2}, {0, 90, 0}, {2, 2, 2}};
    level.readableDataHolders = {{"", {}, {}, {}}, {"TestCourt", {5, 0, 0}, {}, {1, 1, 1}}};
    f.driver.Step();
    GameManager& gm = *GameManager::Instance;
    gm.InitializeLevel(level);
    auto oldClone = gm.CurrentScene()->Handle();
    EXPECT_EQ(courts, 0) << "spawners wait for the clone to start";
    f.driver.Step();
    // The court gives one and the named readable holder the other. The holder with the empty name
    // is skipped without an error.
    EXPECT_EQ(courts, 2) << "the empty holder spawned nothing";
    auto spawned = f.scene.FindObjectsOfType<Readable>();
    ASSERT_EQ(spawned.size(), 2u);
    // The first object found is the court: x is 1 from its position, and a turn of 90 degrees
    // about y swings forward from z to x, so Forward().x is 1 as well.
    auto& t = spawned[0]->GetTransform();
    EXPECT_NEAR(t.Position().x, 1.0f, 1e-4);
    EXPECT_NEAR(t.Forward().x, 1.0f, 1e-4);
    EXPECT_NEAR(t.LocalScale().y, 2.0f, 1e-6);
    EXPECT_EQ(spawned[0]->GetGameObject().Parent(), &LevelManager::Instance->GetGameObject());

    // Loading again must not pile up objects. The old clone is gone before the call returns, and
    // one step later there are two readables again, not four.
    gm.InitializeLevel(level);
    EXPECT_TRUE(oldClone.expired()) << "the old clone is destroyed within the call";
    f.driver.Step();
    EXPECT_EQ(f.scene.FindObjectsOfType<Readable>().size(), 2u);
}
