/*
 * Pins down how an event behaves when handlers change or destroy it in the middle of an
 * invocation, and how a connection behaves once its scope or its event has ended.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST(Event, InvokesInOrderAndToleratesRemovalDuringInvocation) {
    engine::Event<int> event;
    std::vector<std::string> calls;
    // Captured by reference, because the id exists only after the second Add.
    unsigned long long second = 0;
    event.Add([&](int v) {
        calls.push_back("first" + std::to_string(v));
        event.Remove(second); // removing a later handler skips it in this invocation
    });
    second = event.Add([&](int) { calls.push_back("second"); });
    event.Add([&](int) {
        calls.push_back("third");
        event.Add([&](int) { calls.push_back("added"); });
    });
    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "third"}));
    calls.clear();
    event.Invoke(2);
    // The handler added during the first call runs now. The one added during this call has to
    // wait, so "added" appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{"first2", "third", "added"}));
}

TEST(Event, ConnectionDisconnectsOnScopeExitAndOutlivesTheEvent) {
    auto event = std::make_unique<engine::Event<>>();
    int n = 0;
    {
        engine::Connection c = event->Connect([&] { ++n; });
        event->Invoke();
    }
    event->Invoke();
    EXPECT_EQ(n, 1);
    engine::Connection late = event->Connect([&] { ++n; });
    // Destroys the event while late is still connected to it.
    event.reset();
    late.Disconnect(); // the event is gone; must not touch freed memory
    EXPECT_FALSE(late.Connected());
}

TEST(Event, HandlerMayDestroyTheEvent) {
    auto event = std::make_unique<engine::Event<>>();
    bool after = false;
    // Frees the event, and with it the stored handlers, while this handler is still running.
    event->Add([&] { event.reset(); });
    event->Add([&] { after = true; });
    event->Invoke();
    EXPECT_TRUE(after) << "the running invocation finishes on its own copy";
}
