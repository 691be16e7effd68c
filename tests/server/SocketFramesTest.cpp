// The realtime socket at the frame level, through a raw client: control frames, fragments,
// the close handshake both ways, refused frames, and the server's own keepalive.
#include "tests/server/ServerTestSupport.h"

#include <gtest/gtest.h>

namespace servertest {
namespace {

class SocketFramesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto settings = FastSettings(dir.Path());
        settings.socketIdleSeconds = 2;
        server = std::make_unique<TestServer>(settings);
        user = Authenticate(server->Port(), "device-frames");
    }
    TempDir dir;
    std::unique_ptr<TestServer> server;
    TestAccount user;
};

TEST_F(SocketFramesTest, ControlFramesFragmentsAndThePeersClose) {
    RawWsClient socket(server->Port(), user.token);
    ASSERT_EQ(socket.Status(), 101);
    // A ping is answered with its payload; a message in three fragments with a ping inside
    // reads as one.
    socket.SendFrame(0x89, "marco");
    auto pong = socket.Read();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->op, 0xA);
    EXPECT_EQ(pong->payload, "marco");
    std::string text = json{{"cid", "7"}, {"ping", json::object()}}.dump();
    socket.SendFrame(0x01, text.substr(0, 5));
    socket.SendFrame(0x89, "");
    socket.SendFrame(0x00, text.substr(5, 3));
    socket.SendFrame(0x80, text.substr(8));
    auto empty = socket.Read();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->op, 0xA);
    json reply = socket.ReadJson();
    EXPECT_EQ(reply["cid"], "7");
    EXPECT_TRUE(reply.contains("pong"));
    // The peer's close is answered with its code, and the server closes the connection.
    socket.SendFrame(0x88, std::string("\x0f\xa0", 2) + "done"); // 4000
    auto close = socket.Read();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->op, 0x8);
    EXPECT_EQ(close->payload, std::string("\x0f\xa0", 2));
    EXPECT_TRUE(socket.WaitEnd());
}

TEST_F(SocketFramesTest, RefusedFramesAndServerClosesSendTheirCloseCode) {
    const struct {
        const char* name;
        uint8_t first;
        std::string payload;
        uint16_t code;
    } cases[] = {
        {"reserved bit", 0xC1, "{}", 1002},
        {"continuation first", 0x80, "{}", 1002},
        {"text not UTF-8", 0x81, "{\"a\":\"\xff\"}", 1007},
        {"over the size limit", 0x81, std::string(5000, ' '), 1009},
        {"not a JSON object (the server's own close)", 0x81, "hello", 1000},
    };
    for (const auto& c : cases) {
        RawWsClient socket(server->Port(), user.token);
        ASSERT_EQ(socket.Status(), 101) << c.name;
        socket.SendFrame(c.first, c.payload);
        auto close = socket.Read();
        ASSERT_TRUE(close) << c.name;
        EXPECT_EQ(close->op, 0x8) << c.name;
        ASSERT_GE(close->payload.size(), 2u) << c.name;
        EXPECT_EQ(uint16_t(uint8_t(close->payload[0]) << 8 | uint8_t(close->payload[1])), c.code) << c.name;
        // The server waits for the close answer, then ends the connection.
        socket.SendFrame(0x88, close->payload.substr(0, 2));
        EXPECT_TRUE(socket.WaitEnd()) << c.name;
    }
    // Frames after a refused one are not read as messages.
    RawWsClient socket(server->Port(), user.token);
    socket.SendFrame(0xC1, "{}");
    socket.SendText(json{{"cid", "1"}, {"ping", json::object()}});
    auto close = socket.Read();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->op, 0x8);
    EXPECT_TRUE(socket.WaitEnd());
}

TEST_F(SocketFramesTest, QuietPeersArePingedAndSilentOnesClosed) {
    RawWsClient silent(server->Port(), user.token);
    RawWsClient answering(server->Port(), user.token);
    ASSERT_EQ(silent.Status(), 101);
    ASSERT_EQ(answering.Status(), 101);
    // Two idle periods: the answering peer stays, pinged more than once; the silent one goes.
    for (int i = 0; i < 3; ++i) {
        auto ping = answering.Read(4);
        ASSERT_TRUE(ping) << "ping " << i;
        EXPECT_EQ(ping->op, 0x9);
        EXPECT_EQ(ping->payload, "");
        answering.SendFrame(0x8A, ping->payload);
    }
    auto first = silent.Read(4);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->op, 0x9);
    EXPECT_TRUE(silent.WaitEnd(4));
    answering.SendText(json{{"cid", "2"}, {"ping", json::object()}});
    json reply = answering.ReadJson();
    EXPECT_EQ(reply["cid"], "2");
}

} // namespace
} // namespace servertest
