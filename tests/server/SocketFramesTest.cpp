// The realtime socket at the frame level, through a raw client: control frames, fragments,
// the close handshake both ways, refused frames, and the server's own keepalive.
#include "ServerTestSupport.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <gtest/gtest.h>

namespace servertest {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct ServerFrame {
    uint8_t op = 0;
    std::string payload;
};

// A WebSocket client that writes its frames by hand and reads the server's as they are.
class RawWsClient {
  public:
    RawWsClient(uint16_t port, const std::string& token) : _socket(_io) {
        _socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        http::request<http::empty_body> request(http::verb::get, "/ws?lang=en&status=false&token=" + token, 11);
        request.set(http::field::host, "127.0.0.1");
        request.set(http::field::connection, "Upgrade");
        request.set(http::field::upgrade, "websocket");
        request.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
        request.set(http::field::sec_websocket_version, "13");
        http::write(_socket, request);
        http::response_parser<http::empty_body> parser;
        parser.skip(true);
        http::read_header(_socket, _buffer, parser);
        _status = int(parser.get().result_int());
    }
    int Status() const { return _status; }

    void SendFrame(uint8_t first, std::string_view payload) {
        const uint8_t key[4] = {1, 2, 3, 4};
        std::string f(1, char(first));
        if (payload.size() < 126) {
            f += char(0x80 | payload.size());
        } else {
            f += char(0x80 | 126);
            f += char(payload.size() >> 8);
            f += char(payload.size());
        }
        f.append(reinterpret_cast<const char*>(key), 4);
        for (size_t i = 0; i < payload.size(); ++i)
            f += char(uint8_t(payload[i]) ^ key[i % 4]);
        asio::write(_socket, asio::buffer(f));
    }
    void SendText(const json& envelope) { SendFrame(0x81, envelope.dump()); }

    // The next frame, or nothing once the server has closed the connection or `seconds` passed.
    std::optional<ServerFrame> Read(double seconds = 3) {
        timeval timeout{long(seconds), long((seconds - long(seconds)) * 1e6)};
        setsockopt(_socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        auto need = [&](size_t n) {
            while (_buffer.size() < n) {
                beast::error_code ec;
                size_t got = _socket.read_some(_buffer.prepare(4096), ec);
                if (ec)
                    return false;
                _buffer.commit(got);
            }
            return true;
        };
        auto at = [&](size_t i) { return uint8_t(static_cast<const char*>(_buffer.data().data())[i]); };
        if (!need(2))
            return std::nullopt;
        size_t length = at(1) & 0x7F;
        size_t header = 2;
        if (length == 126) {
            if (!need(4))
                return std::nullopt;
            length = size_t(at(2)) << 8 | at(3);
            header = 4;
        }
        EXPECT_LT(length, 127u) << "frames in this test are short";
        EXPECT_EQ(at(1) & 0x80, 0) << "server frames are never masked";
        if (!need(header + length))
            return std::nullopt;
        ServerFrame f{uint8_t(at(0) & 0x0F),
                std::string(static_cast<const char*>(_buffer.data().data()) + header, length)};
        EXPECT_EQ(at(0) & 0xF0, 0x80) << "server frames are final, with no reserved bits";
        _buffer.consume(header + length);
        return f;
    }
    // The next text message's JSON, past any pings.
    json ReadJson() {
        auto f = Read();
        while (f && f->op == 0x9)
            f = Read();
        EXPECT_TRUE(f && f->op == 1);
        return f ? json::parse(f->payload, nullptr, false) : json();
    }
    // True once the server has closed the TCP connection.
    bool WaitEnd(double seconds = 3) {
        while (auto f = Read(seconds)) {
        }
        char byte;
        beast::error_code ec;
        _socket.read_some(asio::buffer(&byte, 1), ec);
        return ec == asio::error::eof || ec == asio::error::connection_reset;
    }

  private:
    asio::io_context _io;
    tcp::socket _socket;
    beast::flat_buffer _buffer;
    int _status = 0;
};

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
