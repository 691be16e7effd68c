/*
 * Checks how RemoteConfig turns JSON into key-to-text values, converts them when they are read,
 * and replaces them from a file or over HTTP. Loads are tried on literal text and on files in a
 * temporary folder, with LogCapture counting the lines that a failure logs. Refreshes go through
 * HttpClient to a LoopbackServer, and their answers take effect only when the test drains the
 * MainThreadQueue. The two sources differ on failure: a failed file load clears the old values,
 * while a failed refresh keeps them.
 */
#include "engine/services/RemoteConfig.h"

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetworkThread.h"
#include "tests/engine/services/LoopbackServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine::test {
namespace {

using namespace std::chrono_literals;

TEST(RemoteConfig, LoadsKeyToTextAndReadsConvertOnEachCall) {
    RemoteConfig config;
    // Values that are not strings are kept as their JSON text, so true, 3 and the object can be
    // read like the quoted "90". A null counts as no key, and the keys come back sorted.
    ASSERT_TRUE(config.LoadText(
        R"({"match_length": "90", "enable_ads": true, "count": 3, "team_data": {"teams": []}, "gone": null})", "test"));
    EXPECT_EQ(config.GetKeys(), (std::vector<std::string>{"count", "enable_ads", "match_length", "team_data"}));
    // The object is written out again in compact form, so the space after the colon is gone.
    EXPECT_EQ(config.GetString("team_data", ""), R"({"teams":[]})");
    EXPECT_EQ(config.GetFloat("match_length", 1), 90.0f);
    EXPECT_EQ(config.GetBool("enable_ads", false), true);
    EXPECT_EQ(config.GetInt("count", 0), 3);
    EXPECT_FALSE(config.HasKey("gone"));
    EXPECT_EQ(config.GetFloat("absent", 7.5f), 7.5f);
    EXPECT_EQ(config.GetString("absent", "d"), "d");
    config.SetValue("match_length", "120"); // arrives later: the next read sees it
    EXPECT_EQ(config.GetFloat("match_length", 1), 120.0f);
}

TEST(RemoteConfig, BadFilesLeaveNoValuesAndOneLine) {
    TempFolder folder;
    struct Case {
        const char* name;
        const char* text; // nullptr: no file at all
    };
    const Case cases[] = {
        {"missing file", nullptr},
        {"not JSON", "{\"a\": "},
        {"array", R"(["a", "b"])"},
        {"plain text value", R"("just text")"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = folder.Path() / "remote.json";
        // Takes away the file of the case before, so a case without text really has no file.
        std::filesystem::remove(file);
        if (c.text) std::ofstream(file) << c.text;
        RemoteConfig config;
        // A value from before the load, so the empty key list at the end shows that the failed
        // load cleared it.
        config.SetValue("old", "1");
        LogCapture log;
        EXPECT_FALSE(config.LoadFile(file));
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(file.string())) << log.Lines().at(0).text;
        EXPECT_TRUE(config.GetKeys().empty());
    }
}

// Regression: --remote-config /dev/zero grew the process to ~23 GB until the kernel killed it.
TEST(RemoteConfig, EndlessOrHugeFilesAreRefusedWithOneLine) {
    TempFolder folder;
    const auto huge = folder.Path() / "huge.json";
    // Well-formed JSON of MAX_FILE_BYTES + 9 bytes: 7 before the run of x and 2 after it. Size is
    // then the only ground for refusing it.
    std::ofstream(huge) << "{\"a\": \"" << std::string(RemoteConfig::MAX_FILE_BYTES, 'x') << "\"}";
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {"/dev/zero", "not a regular file"},
        {folder.Path(), "not a regular file"},
        {huge, "larger than 1 MiB"},
    };
    for (const auto& [file, why] : cases) {
        SCOPED_TRACE(file.string());
        RemoteConfig config;
        config.SetValue("old", "1");
        LogCapture log;
        EXPECT_FALSE(config.LoadFile(file));
        // Stops the test when nothing was logged, since the next check indexes the first line.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(why)) << log.Lines()[0].text;
        EXPECT_TRUE(config.GetKeys().empty());
    }
}

TEST(RemoteConfig, ConversionsAcceptCleanTextAndRejectTheRest) {
    // An empty optional means that the getter of that type must throw.
    struct Case {
        const char* text;
        std::optional<float> asFloat;
        std::optional<bool> asBool;
        std::optional<int> asInt;
    };
    // Spaces around a number are dropped and a single sign is accepted, but a decimal comma or
    // trailing letters are not. "1e3" is a float but not an int, although its value is whole.
    // "1e39" is beyond the float range of about 3.4e38, and "99999999999" fits a float but not an
    // int. As a bool, "2" is refused where "1" and "0" pass.
    const Case cases[] = {
        {"1.5", 1.5f, {}, {}},
        {" 2 ", 2.0f, {}, 2},
        {"+4", 4.0f, {}, 4},
        {"-3", -3.0f, {}, -3},
        {"1e3", 1000.0f, {}, {}},
        {"1", 1.0f, true, 1},
        {"0", 0.0f, false, 0},
        {"TRUE", {}, true, {}},
        {"false", {}, false, {}},
        {"", {}, {}, {}},
        {"abc", {}, {}, {}},
        {"1,5", {}, {}, {}},
        {"1.5x", {}, {}, {}},
        {"+-5", {}, {}, {}},
        {"nan", {}, {}, {}},
        {"inf", {}, {}, {}},
        {"1e39", {}, {}, {}},
        {"99999999999", 99999999999.0f, {}, {}},
        {"yes", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        RemoteConfig config;
        config.SetValue("k", c.text);
        // A present but unreadable value must throw rather than quietly give the fallback; only an
        // absent key gives that.
        if (c.asFloat)
            EXPECT_EQ(config.GetFloat("k", -1), *c.asFloat);
        else
            EXPECT_THROW(config.GetFloat("k", -1), RemoteConfigError);
        if (c.asBool)
            EXPECT_EQ(config.GetBool("k", false), *c.asBool);
        else
            EXPECT_THROW(config.GetBool("k", false), RemoteConfigError);
        if (c.asInt)
            EXPECT_EQ(config.GetInt("k", -1), *c.asInt);
        else
            EXPECT_THROW(config.GetInt("k", -1), RemoteConfigError);
    }
}

TEST(RemoteConfig, RefreshReplacesValuesWhenTheAnswerIsDrained) {
    // The server's handler reads body and status by reference on each request, so assigning them
    // between refreshes sets the next answer.
    std::string body = R"({"coach_schedule": "10,20"})";
    int status = 200;
    LoopbackServer server([&](const LoopbackServer::Request&) -> std::optional<LoopbackServer::Response> {
        return LoopbackServer::Answer(static_cast<http::status>(status), body, "application/json");
    });
    MainThreadQueue queue;
    NetworkThread network;
    // The client is given the thread and the queue, so it is declared after both and destroyed
    // before them.
    HttpClient http(network, queue);
    RemoteConfig config;
    config.SetValue("coach_schedule", "30,60,20,5");

    auto refresh = [&] {
        // Stays empty if no answer comes within 5 seconds, and then equals neither true nor false,
        // so both kinds of check below fail.
        std::optional<bool> outcome;
        config.Refresh(http, server.Url("/config"), [&](bool ok) { outcome = ok; });
        auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!outcome && std::chrono::steady_clock::now() < deadline) {
            // Until the queue is drained, reads see the values from before.
            EXPECT_EQ(config.GetKeys().size(), 1u);
            std::this_thread::sleep_for(1ms);
            // New values and the callback both arrive through this drain, which lets the loop
            // watch the old state until then.
            queue.Drain();
        }
        return outcome;
    };

    EXPECT_EQ(config.GetString("coach_schedule", ""), "30,60,20,5");
    EXPECT_EQ(refresh(), true);
    EXPECT_EQ(config.GetString("coach_schedule", ""), "10,20");

    struct Failure {
        int status;
        std::string body;
    };
    // Three ways to fail: an error status with a well-formed body, a success whose body is not
    // JSON, and a success whose JSON is an array instead of an object.
    for (const auto& failure : {Failure{404, "{}"}, Failure{200, "<html>"}, Failure{200, "[1]"}}) {
        SCOPED_TRACE(failure.body);
        status = failure.status;
        body = failure.body;
        LogCapture log;
        EXPECT_EQ(refresh(), false);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(config.GetString("coach_schedule", ""), "10,20") << "a failed refresh keeps the values";
    }
}

TEST(RemoteConfig, LateAnswerAfterDestructionIsHarmless) {
    LoopbackServer server([](const LoopbackServer::Request&) -> std::optional<LoopbackServer::Response> {
        return LoopbackServer::Answer(http::status::ok, R"({"a": "1"})");
    });
    MainThreadQueue queue;
    NetworkThread network;
    HttpClient http(network, queue);
    bool called = false;
    {
        // The config dies at the end of this block with its request still unanswered or its answer
        // still queued, as nothing has drained the queue.
        RemoteConfig config;
        config.Refresh(http, server.Url("/"), [&](bool) { called = true; });
    }
    // The answer is queued after its RemoteConfig died; draining it must touch nothing.
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (queue.Empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    // The answer still takes one place in the queue and is counted as run, yet the callback of the
    // dead config stays uncalled.
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_FALSE(called);
}

} // namespace
} // namespace engine::test
