#pragma once
// The game server's transport-free parts wired as GameServer wires one shard, with SQLite in
// a temporary folder: what the listener would hand them (a parsed HTTP request, a socket's
// text message) can be given straight to the real code. Tasks posted to the shard run in
// Drain(), on the calling thread, as the shard's I/O thread would run them.
#include "server/HttpApi.h"
#include "server/LogLimiter.h"
#include "server/MatchRegistry.h"
#include "server/RealtimeHub.h"
#include "server/RpcHandlers.h"
#include "server/Shards.h"
#include "server/StorageService.h"
#include "server/TokenSigner.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace fuzzrig {

class ServerRig final : public server::Shards {
  public:
    ServerRig();
    ~ServerRig() override;

    size_t Count() const override { return 1; }
    void Post(size_t index, std::function<void()> task) override;
    server::RealtimeHub& HubOf(size_t) override { return *_hub; }
    server::MatchRegistry& MatchesOf(size_t) override { return *_matches; }

    // Runs posted tasks until `done` holds and none is left (the store answers from its thread).
    void Drain(const std::function<bool()>& done);
    // Seconds of the rig's clock; the matches and the hub read it.
    double Now() const { return _now; }
    void Advance(double seconds) { _now += seconds; }

    server::HttpApi& Api() { return *_api; }
    server::RealtimeHub& Hub() { return *_hub; }
    server::MatchRegistry& Matches() { return *_matches; }
    const server::ServerSettings& Settings() const { return _settings; }
    // A signed-up player: its claims and session token.
    const server::TokenClaims& Player() const { return _player; }
    const std::string& PlayerToken() const { return _playerToken; }

  private:
    std::filesystem::path _folder;
    server::ServerSettings _settings;
    server::TokenSigner _signer;
    server::LogLimiter _limiter;
    std::atomic<size_t> _liveMatches{0};
    double _now = 1000.0;
    std::mutex _mutex;
    std::condition_variable _posted;
    std::deque<std::function<void()>> _tasks;
    std::unique_ptr<server::StorageService> _storage;
    std::unique_ptr<server::RealtimeHub> _hub;
    std::unique_ptr<server::MatchRegistry> _matches;
    std::unique_ptr<server::RpcHandlers> _rpcs;
    std::unique_ptr<server::HttpApi> _api;
    server::TokenClaims _player;
    std::string _playerToken;
};

// Records what the hub sends to one socket.
class RecordingConnection final : public server::RealtimeConnection {
  public:
    void SendText(std::string_view text) override { sent += text.size(); }
    void Disconnect(std::string_view) override { closed = true; }
    size_t sent = 0;
    bool closed = false;
};

} // namespace fuzzrig
