#pragma once
// A real dribblon server on 127.0.0.1 (free port, SQLite in a temporary folder) and small
// blocking HTTP and WebSocket clients to talk to it, for the server's integration tests.
#include "server/GameServer.h"
#include "server/ServerSettings.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace servertest {

using nlohmann::json;

inline constexpr const char* TEST_SECRET = "test-secret-0123456789abcdef0123456789abcdef";

// Settings with short match phases; change them before Start().
server::ServerSettings FastSettings(const std::filesystem::path& dataDir);

class TestServer {
  public:
    explicit TestServer(server::ServerSettings settings);
    ~TestServer();
    void Stop();
    uint16_t Port() const { return _port; }

  private:
    std::unique_ptr<server::GameServer> _server;
    std::thread _thread;
    uint16_t _port = 0;
};

// dribblon-server as a child process on 127.0.0.1 with a free port; stderr (the log) goes to
// a file. `fileLimit` > 0 lowers its descriptor limit. Stopped with SIGTERM at the end.
class ServerProcess {
  public:
    ServerProcess(const std::filesystem::path& dataDir, std::vector<std::string> flags,
                  std::vector<std::string> environment = {}, int fileLimit = 0);
    ~ServerProcess();
    uint16_t Port() const { return _port; }
    int Pid() const { return _pid; }
    std::filesystem::path LogPath() const { return _log; }
    std::string Log() const;
    // SIGTERM, then the exit status (-1 when it had to be killed).
    int Stop();

  private:
    int _pid = -1;
    uint16_t _port = 0;
    std::filesystem::path _log;
};

// A fresh temporary folder, removed at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return _path; }

  private:
    std::filesystem::path _path;
};

struct HttpResult {
    int status = 0;
    std::string body;
    json Json() const { return json::parse(body, nullptr, false); }
};

// One request on its own connection; status 0 when the server closed without answering.
HttpResult Http(uint16_t port, const std::string& method, const std::string& target,
                const std::string& body = "", const std::string& authorization = "");
// An open connection that has made one keep-alive request (so the server counts it).
class IdleConnection {
  public:
    explicit IdleConnection(uint16_t port);
    ~IdleConnection();
    bool Answered() const { return _status != 0; }
    int Status() const { return _status; }

  private:
    int _fd = -1;
    int _status = 0;
};
// A TCP connection that sends nothing; false when even connect failed.
int ConnectOnly(uint16_t port);

// The HTTP status a WebSocket upgrade to /ws with this token gets (101 when accepted).
int UpgradeStatus(uint16_t port, const std::string& token);
std::string BasicAuth(const std::string& key);
std::string Bearer(const std::string& token);

struct TestAccount {
    std::string userId;
    std::string username;
    std::string token;
    std::string refreshToken;
};
// Authenticates a device (creating the account) with the default server key.
TestAccount Authenticate(uint16_t port, const std::string& deviceId, const std::string& username = "");
// Calls an RPC over HTTP and returns the parsed answer payload.
json Rpc(uint16_t port, const TestAccount& who, const std::string& id, const json& payload = json::object());

class WsClient {
  public:
    // Connects with the session token; on refusal returns nullptr and the HTTP status.
    static std::unique_ptr<WsClient> Connect(uint16_t port, const std::string& token,
                                             int* refusedStatus = nullptr);
    ~WsClient();

    void Send(const std::string& text);
    void Send(const json& envelope) { Send(envelope.dump()); }
    // Sends with a fresh cid and waits for the reply carrying it.
    std::optional<json> Request(json envelope, double seconds = 3);
    // Waits for a received envelope that satisfies `match`, searching from the start.
    std::optional<json> WaitFor(const std::function<bool(const json&)>& match, double seconds = 3);
    std::vector<json> Received() const;
    bool WaitClosed(double seconds = 3);
    bool Closed() const;

    // Match data received, decoded: op code and the payload's JSON.
    struct Data {
        int64_t opCode = 0;
        json payload;
    };
    std::vector<Data> MatchData(int64_t opCode = 0) const;
    std::optional<Data> WaitForData(const std::function<bool(const Data&)>& match, double seconds = 3);
    void SendMatchData(const std::string& matchId, int64_t opCode, const std::string& payload);
    void ClearReceived();

    struct Impl;

  private:
    explicit WsClient(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

// A WebSocket client that writes its frames by hand (masked, `first` the FIN/opcode byte) and
// reads the server's as they are, for tests of the framing itself.
class RawWsClient {
  public:
    struct Frame {
        uint8_t op = 0;
        std::string payload;
    };
    RawWsClient(uint16_t port, const std::string& token);
    ~RawWsClient();
    int Status() const; // of the upgrade: 101 when accepted
    void SendFrame(uint8_t first, std::string_view payload);
    void SendText(const json& envelope) { SendFrame(0x81, envelope.dump()); }
    // The next frame; nothing once the server has ended the connection or `seconds` passed.
    std::optional<Frame> Read(double seconds = 3);
    // The next text message's JSON, past any pings.
    json ReadJson();
    // True once the server has ended the TCP connection.
    bool WaitEnd(double seconds = 3);

    struct Impl;

  private:
    std::unique_ptr<Impl> _impl;
};

// Collects log lines from any thread (the server logs on its own I/O thread).
class LogLines {
  public:
    LogLines();
    ~LogLines();
    size_t Count(const std::string& fragment) const;
    std::vector<std::string> All() const;

  private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

// Waits (bounded) until `condition` holds, for what the server does asynchronously.
bool Eventually(const std::function<bool()>& condition, double seconds = 5);

// Two new players (devices PREFIX-a and PREFIX-b), both joined to a new private match.
struct MatchPair {
    std::string matchId;
    TestAccount a, b;
    std::unique_ptr<WsClient> sa, sb;
};
MatchPair StartPrivateMatch(uint16_t port, const std::string& devicePrefix);

std::string JoinMatch(WsClient& client, const std::string& matchId); // returns "" or the error message
std::string ShotJson(const char* type, const char* hitPoint);

} // namespace servertest
