/*
 * Checks the console's log history, the rules for opening it and its named actions and variables.
 * Log lines pass through each capturing console to the sink that was there before, and destroying
 * the consoles leaves that sink in place.
 */
#include "engine/debug/DebugConsole.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

TEST(DebugConsole, KeepsTheNewestLogLinesAndLeavesTheSinkItsLines) {
    LogCapture previous; // the sink that tests install
    {
        DebugConsole outer(10); // two consoles chain their taps
        outer.CaptureLog();
        DebugConsole console(3);
        console.CaptureLog();
        for (const char* text : {"one", "two", "three", "four"}) Log::Info(text);
        Log::Error("five");
        const auto lines = console.Lines();
        // Five lines went into room for three, so "one" and "two" were dropped, while the outer
        // console with room for ten kept them all.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].text, "three");
        EXPECT_EQ(lines[2].text, "five");
        EXPECT_EQ(lines[2].level, LogLevel::Error);
        EXPECT_EQ(outer.Lines().size(), 5u);
    }
    EXPECT_EQ(previous.Lines().size(), 5u);
    Log::Info("after");
    EXPECT_EQ(previous.Lines().size(), 6u);
}

TEST(DebugConsole, OpensOnlyWhenAllowedOrForced) {
    DebugConsole console;
    console.Toggle();
    EXPECT_FALSE(console.IsOpen());
    console.Allow(true);
    console.Toggle();
    EXPECT_TRUE(console.IsOpen());
    console.Allow(false);
    EXPECT_FALSE(console.IsOpen()) << "withdrawn permission closes it";
    console.Force(true);
    // Permission is still withdrawn here, so forcing alone is enough to open it.
    console.SetOpen(true);
    EXPECT_TRUE(console.IsOpen());
}

TEST(DebugConsole, ActionsRunByNameAndVariablesAreMadeOnce) {
    DebugConsole console;
    int runs = 0;
    const auto id = console.RegisterAction("Add Cash", [&] { ++runs; });
    // Removes another action while RunAction is still busy with this one, so the list changes
    // during the call.
    console.RegisterAction("Unregister all", [&] { console.UnregisterAction(id); });
    EXPECT_TRUE(console.RunAction("Add Cash"));
    EXPECT_FALSE(console.RunAction("Nothing"));
    EXPECT_TRUE(console.RunAction("Unregister all"));
    EXPECT_FALSE(console.RunAction("Add Cash"));
    EXPECT_EQ(runs, 1);

    auto& money = console.RegisterVariable("Money amount", 10000);
    money.value = 5;
    // A second registration returns the existing variable and ignores the new default, so
    // references held by callers stay good.
    EXPECT_EQ(&console.RegisterVariable("Money amount", 1), &money);
    EXPECT_EQ(console.FindVariable("Money amount")->value, 5);
    EXPECT_EQ(money.defaultValue, 10000);
}

} // namespace
} // namespace engine::test
