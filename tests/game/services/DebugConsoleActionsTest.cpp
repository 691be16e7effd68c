/*
 * Checks which devices receive the debug console's actions and what running them does, first with
 * only a currency object and then in the full game scene. When the component starts, it compares
 * the device's advertising id with a remote list and registers its actions in the console if the
 * id is listed or the console is forced. The tests then run actions by name and observe the game
 * through its managers. The console must be installed as a service before the scene is built and
 * must outlive the runtime, because components unregister from it when destroyed.
 */
#include "ServicesFixture.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/debug/DebugConsole.h"
#include "game/economy/CurrencyManager.h"
#include "game/content/GameScene.h"
#include "game/core/StateMachine.h"
#include "game/flow/ZentoLunarConsole.h"
#include "game/shooting/ShootZone.h"

#include <gtest/gtest.h>

namespace servicestest {
namespace {

using game::ZentoLunarConsole;

TEST(ConsoleDeviceCheck, OneEntryMustEqualTheIdentifierExactly) {
    struct Case {
        const char* list;
        const char* id;
        bool allowed;
    };
    // Entries are split at semicolons and are not trimmed: in the sixth case the second entry is a
    // blank followed by bbbb, which differs from bbbb. Letter case counts too. A blank list admits
    // no device, not even one whose id is empty.
    const Case cases[] = {
        {"", "aaaa", false},
        {"   ", "", false},
        {"aaaa;bbbb", "bbbb", true},
        {"aaaa;bbbb", "aaaa", true},
        {"aaaa;bbbb", "cccc", false},
        {"aaaa; bbbb", "bbbb", false}, // exact comparison
        {"AAAA", "aaaa", false},
    };
    for (const Case& c : cases) EXPECT_EQ(game::IsDeviceInConsoleList(c.list, c.id), c.allowed) << c.list << " / " << c.id;
}

class ConsoleActionsTest : public ::testing::Test {
protected:
    ConsoleActionsTest() {
        // The id that the lists in the tests are matched against. It is set here, before any
        // Build, because the component looks at it when it starts.
        s.remote.SetAdvertisingId("device-2");
        s.runtime->SetService<engine::DebugConsole>(&console);
    }
    void Build() {
        engine::Scene::BuildScope scope(s.scene);
        currency = s.scene.CreateGameObject("CurrencyManager").AddComponent<game::CurrencyManager>();
        lunar = s.scene.CreateGameObject("LunarConsole").AddComponent<ZentoLunarConsole>();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // Keeps the console's own order, so the comparison below also fixes the sequence in which
        // actions are registered.
        for (const auto& a : console.Actions()) names.push_back(a.name);
        return names;
    }

    // Declared before the runtime so that it is destroyed after it: the components still reach the
    // console to remove their actions while the scene is torn down.
    engine::DebugConsole console;
    ServicesHeadless s;
    game::CurrencyManager* currency = nullptr;
    ZentoLunarConsole* lunar = nullptr;
};

TEST_F(ConsoleActionsTest, AListedDeviceGetsTheActionsInOrderAndOthersNone) {
    // Neither list names device-2, so both rounds must leave the console off and without actions.
    for (const char* list : {"device-1;device-3", ""}) {
        s.remote.SetValue("lunar_console_idfa_enabled_v1.0", list);
        Build();
        s.driver.Step();
        EXPECT_FALSE(ZentoLunarConsole::LunarEnabled) << list;
        EXPECT_FALSE(console.Enabled()) << list;
        EXPECT_TRUE(console.Actions().empty()) << list;
        // Both objects go before the next round, since Build creates new ones in the same scene
        // and overwrites the pointers.
        s.scene.DestroyImmediate(lunar->GetGameObject());
        s.scene.DestroyImmediate(currency->GetGameObject());
    }
    // Only the list changes; the same device is now its second entry.
    s.remote.SetValue("lunar_console_idfa_enabled_v1.0", "device-1;device-2");
    Build();
    s.driver.Step();
    EXPECT_TRUE(ZentoLunarConsole::LunarEnabled);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Remove Ads", "Hide Banner", "Add Cash", "Clear Pref", "Skip Level",
                                                 "Previous Level", "Restart Level", "Display Banner", "Display Rewarded",
                                                 "Increase Train Shoot Count", "Win Match", "Lose Match", "Repeat Match",
                                                 "Activate Remote Match"}));
    s.scene.DestroyImmediate(lunar->GetGameObject());
    EXPECT_TRUE(console.Actions().empty()) << "destroying the component unregisters its actions";
}

TEST_F(ConsoleActionsTest, ForcedFromTheCommandLineTheActionsWork) {
    // No list is set in this test, so the forced console alone has to open the actions. It comes
    // before Build because the decision falls when the component starts.
    console.Force(true);
    Build();
    s.driver.Step();
    ASSERT_FALSE(console.Actions().empty());
    EXPECT_EQ(lunar->Variables().MoneyAmount->value, 10000);
    // The action reads the variable when it runs, so the changed 750 is paid out and not the
    // default 10000.
    lunar->Variables().MoneyAmount->value = 750;
    EXPECT_TRUE(console.RunAction("Add Cash"));
    EXPECT_EQ(currency->GetMoneyAmount(), 750);
    const auto transaction = s.Named("transaction").back();
    EXPECT_EQ(transaction["params"]["source"], "test");

    engine::LogCapture capture;
    // Outside a match each of the three only writes the warning, hence a count of 3.
    for (const char* action : {"Win Match", "Lose Match", "Repeat Match"}) console.RunAction(action);
    EXPECT_EQ(capture.Count("You are not in the match"), 3u);
    console.RunAction("Increase Train Shoot Count");
    EXPECT_EQ(capture.Count("You are not in the train"), 1u);

    console.RunAction("Clear Pref");
    // The running currency manager shows the cleared amount at once, without being rebuilt.
    EXPECT_EQ(currency->GetMoneyAmount(), 0);
}

// The whole game scene: the training actions act on the running training.
TEST(ConsoleInGame, TrainingActionsMoveTheZoneAndTheLevel) {
    // Declared before the runtime for the same reason as in the fixture above.
    engine::DebugConsole console;
    console.Force(true);
    ServicesHeadless s;
    s.runtime->SetService<engine::DebugConsole>(&console);
    game::GameScene::Build(*s.runtime, game::GameData::Load(std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data"));
    s.driver.RunFrames(3);
    game::StateMachine* machine = game::StateMachine::Instance();
    // The finger goes down and is never lifted; the twelve frames that follow bring the game into
    // training.
    s.runtime->GetInput().OnPointerDown({100, 100});
    s.driver.RunFrames(12);
    // An assert, because the remaining checks mean nothing unless a training is running.
    ASSERT_TRUE(machine->IsUserInTrain());

    engine::LogCapture capture;
    console.RunAction("Win Match");
    EXPECT_TRUE(capture.Contains("You are not in the match")) << "during training it only warns";
    EXPECT_TRUE(machine->IsUserInTrain());

    const int before = game::ShootZone::GetShootCountOfShootZone();
    // Read when the action runs: the count goes up by this 3.
    console.FindVariable("Train Shoot Count")->value = 3;
    console.RunAction("Increase Train Shoot Count");
    EXPECT_EQ(game::ShootZone::GetShootCountOfShootZone(), before + 3);

    console.RunAction("Skip Level");
    // No frame is stepped in between, so the action itself changes the state.
    EXPECT_STREQ(machine->CurrentState()->Name(), "TrainingIntroState");
}

} // namespace
} // namespace servicestest
