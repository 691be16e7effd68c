/*
 * Sends requests through HttpClient to a LoopbackServer on the same machine and checks what comes
 * back. The client works on the network thread and puts each completion into the main thread
 * queue, where it waits until the test thread calls Drain. Most tests pass Record as the
 * completion and then call ExpectDeliveredOnDrain, which checks that path before they look at the
 * stored answer. Failures such as timeouts and invalid requests take the same way back as real
 * responses.
 */
#include "engine/net/HttpClient.h"

#include "engine/net/NetworkThread.h"
#include "tests/engine/services/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace engine::test {
namespace {

using namespace std::chrono_literals;

// Waits (draining nothing) until a completion is queued; false after the deadline.
bool WaitForQueued(const MainThreadQueue& queue, std::chrono::milliseconds limit = 5000ms) {
    // A steady clock keeps the limit right even if the system time is changed during the wait.
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (queue.Empty()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Targets are compared with their query string included, so the first route matches only if the
// client sends the query unchanged.
LoopbackServer::Handler Routes() {
    return [](const LoopbackServer::Request& request) -> std::optional<LoopbackServer::Response> {
        if (request.target() == "/hello?name=x") {
            auto response = LoopbackServer::Answer(http::status::ok, "hello");
            response.set("X-Echo", request["X-Test"]);
            return response;
        }
        if (request.target() == "/echo" && request.method() == http::verb::post)
            return LoopbackServer::Answer(http::status::created, request.body(), std::string(request["Content-Type"]));
        if (request.target() == "/hang") return std::nullopt;
        if (request.target().starts_with("/big")) {
            auto response = LoopbackServer::Answer(http::status::ok, std::string(4096, 'b'));
            // The three big routes have the same 4096-byte body but mark its end differently: by a
            // declared length, by chunks, or, with the length erased, by the server closing its
            // sending side.
            if (request.target() == "/big-chunked") response.chunked(true);
            if (request.target() == "/big-until-close") response.erase(http::field::content_length);
            return response;
        }
        return LoopbackServer::Answer(http::status::not_found, "no such page");
    };
}

// The order of the members matters. The client uses the network thread and the queue, so both are
// declared before it and outlive it, and the server, declared later, stops before the client is
// destroyed.
struct HttpFixture : ::testing::Test {
    MainThreadQueue queue;
    NetworkThread network;
    HttpClient http{network, queue};
    LoopbackServer server{Routes()};
    std::optional<HttpResponse> answer;
    std::thread::id answeredOn;
    int answers = 0;

    HttpClient::Completion Record() {
        return [this](HttpResponse response) {
            answer = std::move(response);
            answeredOn = std::this_thread::get_id();
            ++answers;
        };
    }

    // The completion must wait in the queue until the main thread drains it.
    void ExpectDeliveredOnDrain() {
        ASSERT_TRUE(WaitForQueued(queue));
        // The completion is queued by now but must not have run, which would have happened had the
        // network thread called it directly.
        EXPECT_EQ(answers, 0);
        queue.Drain();
        ASSERT_EQ(answers, 1);
        EXPECT_EQ(answeredOn, std::this_thread::get_id());
        // A short pause gives a wrong second completion time to reach the queue before the last
        // drain looks for it.
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(queue.Drain(), 0u) << "a request was answered twice";
    }
};

TEST_F(HttpFixture, GetWithHeadersArrivesOnDrain) {
    http.Get(server.Url("/hello?name=x"), Record(), {{"X-Test", "abc"}});
    ExpectDeliveredOnDrain();
    ASSERT_TRUE(answer->Ok()) << answer->errorText;
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "hello");
    // The server set this as X-Echo, so the lookup has to ignore case.
    EXPECT_EQ(answer->Header("x-echo"), "abc");
    EXPECT_EQ(answer->Header("content-type"), "text/plain");
}

TEST_F(HttpFixture, PostSendsBodyAndContentType) {
    http.Post(server.Url("/echo"), R"({"a":1})", "application/json", Record());
    ExpectDeliveredOnDrain();
    EXPECT_EQ(answer->status, 201);
    EXPECT_EQ(answer->body, R"({"a":1})");
    EXPECT_EQ(answer->Header("Content-Type"), "application/json");
}

TEST_F(HttpFixture, NotFoundIsAResponseNotAnError) {
    http.Get(server.Url("/missing"), Record());
    ExpectDeliveredOnDrain();
    // The error field tells whether the exchange worked, and the status tells what the server
    // said. Ok needs more than a missing error, so it is false for 404.
    EXPECT_EQ(answer->error, HttpError::None);
    EXPECT_EQ(answer->status, 404);
    EXPECT_FALSE(answer->Ok());
    EXPECT_EQ(answer->body, "no such page");
}

TEST_F(HttpFixture, RefusedConnection) {
    // Port 0 lets the system pick a free port. Binding and closing it gives a number at which a
    // connection should be refused.
    unsigned short port = 0;
    {
        boost::asio::io_context context;
        boost::asio::ip::tcp::acceptor probe(context, {boost::asio::ip::make_address("127.0.0.1"), 0});
        port = probe.local_endpoint().port();
    } // closed again: nothing listens there now
    http.Get("http://127.0.0.1:" + std::to_string(port) + "/x?token=secret", Record());
    ExpectDeliveredOnDrain();
    EXPECT_EQ(answer->error, HttpError::Connect);
    // No response was received, so the status stays 0.
    EXPECT_EQ(answer->status, 0);
    EXPECT_NE(answer->errorText.find("connection refused"), std::string::npos) << answer->errorText;
    EXPECT_EQ(answer->errorText.find("secret"), std::string::npos) << "the query stays out of log lines";
}

TEST_F(HttpFixture, SilentServerTimesOut) {
    // The handler returns nothing for this route, so only the client's own 150 ms limit can end
    // the request.
    http.Get(server.Url("/hang"), Record(), {}, 150ms);
    ExpectDeliveredOnDrain();
    EXPECT_EQ(answer->error, HttpError::Timeout);
    EXPECT_NE(answer->errorText.find("timed out after 150 ms"), std::string::npos) << answer->errorText;
}

// Regression: Beast's own limit check misses a response whose Content-Length is too large.
TEST_F(HttpFixture, AnswerLongerThanTheLimitFails) {
    for (const char* path : {"/big", "/big-chunked", "/big-until-close"}) {
        SCOPED_TRACE(path);
        // The helper expects no answer before the drain and exactly one after it, so the counter
        // starts again for each path.
        answers = 0;
        http.Send({.url = server.Url(path), .maxBodyBytes = 1024}, Record());
        ExpectDeliveredOnDrain();
        EXPECT_EQ(answer->error, HttpError::TooLarge) << answer->errorText;
        EXPECT_TRUE(answer->body.empty());
    }
    answers = 0;
    // The limit is inclusive: a body of exactly 4096 bytes passes, even when its length is unknown
    // until the connection closes.
    http.Send({.url = server.Url("/big-until-close"), .maxBodyBytes = 4096}, Record());
    ExpectDeliveredOnDrain();
    EXPECT_TRUE(answer->Ok()) << answer->errorText;
    EXPECT_EQ(answer->body.size(), 4096u);
}

TEST_F(HttpFixture, UnusableRequestsFailWithoutTouchingTheNetwork) {
    // Covers unsupported schemes, a missing host, a port above 65535, an empty port, user data in
    // the address, and names or methods that are not valid. A line break in a target or header
    // value would otherwise begin a header line of its own.
    const HttpRequest cases[] = {
        {.url = "https://127.0.0.1/"},
        {.url = "ftp://127.0.0.1/"},
        {.url = "http://"},
        {.url = "http://127.0.0.1:99999/"},
        {.url = "http://127.0.0.1:/"},
        {.url = "http://user:pw@127.0.0.1/"},
        {.url = server.Url("/a b")},
        {.url = server.Url("/a\r\nX-Injected: 1")},
        {.url = server.Url("/"), .headers = {{"X-Test", "a\r\nX-Injected: 1"}}},
        {.url = server.Url("/"), .headers = {{"Bad Name", "a"}}},
        {.method = "FETCH", .url = server.Url("/")},
    };
    for (const auto& request : cases) {
        SCOPED_TRACE(request.url);
        answers = 0;
        http.Send(request, Record());
        ExpectDeliveredOnDrain();
        EXPECT_EQ(answer->error, HttpError::InvalidRequest) << answer->errorText;
    }
    // The server counts each request it has read in full, so zero shows that none of these was
    // sent, although each still got its answer through the queue.
    EXPECT_EQ(server.RequestsSeen(), 0);
}

TEST_F(HttpFixture, DestroyedClientDropsItsCompletions) {
    auto other = std::make_unique<HttpClient>(network, queue);
    bool called = false;
    other->Get(server.Url("/missing"), [&](HttpResponse) { called = true; });
    ASSERT_TRUE(WaitForQueued(queue)); // answered and queued, not yet drained
    // The client is destroyed between queueing and draining, so the queued entry must find out at
    // drain time that its owner is gone.
    other.reset();
    queue.Drain();
    EXPECT_FALSE(called);

    other = std::make_unique<HttpClient>(network, queue);
    other->Get(server.Url("/hang"), [&](HttpResponse) { called = true; }, {}, 100ms);
    other.reset(); // still in flight
    // Sleeps past the 100 ms timeout, so a completion for the abandoned request would have been
    // queued by the time of the drain.
    std::this_thread::sleep_for(200ms);
    queue.Drain();
    EXPECT_FALSE(called);
}

} // namespace
} // namespace engine::test
