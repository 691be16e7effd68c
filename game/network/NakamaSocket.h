#pragma once
// The realtime socket's envelope layer: requests carry a `cid` and get their reply (or
// error) back by it; pushes (match data, notifications) go to handlers. Every message from
// the server is checked before use: a malformed one is logged once and dropped.
#include "engine/net/WebSocketClient.h"
#include "game/network/NakamaTypes.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

namespace engine {
class NetworkThread;
class MainThreadQueue;
} // namespace engine

namespace game {

class NakamaSocket {
public:
    struct Handlers {
        std::function<void()> onConnected;
        std::function<void(const std::string& reason)> onClosed;
        std::function<void(const ReceivedMatchState&)> onMatchState;
        std::function<void(const nlohmann::json& notifications)> onNotifications;
    };
    static constexpr double REQUEST_TIMEOUT_SECONDS = 15.0;
    static constexpr size_t MAX_MESSAGE_BYTES = 64 * 1024;

    NakamaSocket(engine::NetworkThread& network, engine::MainThreadQueue& queue, Handlers handlers);

    // `done` runs once: connected, or the reason it could not connect.
    void Connect(const NakamaConnectionConfig& config, const std::string& sessionToken, NetDone done);
    // `message` is the envelope without its cid, e.g. {"match_join":{...}}; the reply's envelope.
    void Request(nlohmann::json message, NetCompletion<nlohmann::json> reply);
    // A message that wants no reply (match data).
    void Send(const nlohmann::json& message);
    void Close();
    bool IsConnected() const { return _client.IsOpen(); }
    // Fails requests older than the timeout; `now` in seconds of any steady clock.
    void ExpireRequests(double now);

    // Decodes a `match_data` push; nothing (and the reason) when it is malformed.
    static std::optional<ReceivedMatchState> DecodeMatchData(const nlohmann::json& data, std::string& why);

private:
    void OnMessage(const std::string& text);
    void FailPending(const std::string& why);

    struct Pending {
        NetCompletion<nlohmann::json> reply;
        double sentAt = 0.0;
    };

    engine::WebSocketClient _client;
    Handlers _handlers;
    NetDone _connecting;
    std::map<std::string, Pending> _pending;
    uint64_t _nextCid = 1;
    double _now = 0.0;
};

} // namespace game
