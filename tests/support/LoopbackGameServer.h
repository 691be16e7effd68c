#pragma once
// A real game server in this process on 127.0.0.1 (free port, storage in the given folder),
// run on its own thread until destroyed: what the network tests and benchmarks talk to.
#include "server/GameServer.h"
#include "server/ServerSettings.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

namespace networktest {

inline server::ServerSettings ServerSettingsIn(const std::filesystem::path& folder) {
    server::ServerSettings s;
    s.address = "127.0.0.1";
    s.port = 0;
    s.dataDir = folder.string();
    s.tokenSecret = "network-test-secret-0123456789abcdef0123456789";
    s.lobbyBotSeconds = 0;
    s.events = server::DefaultEvents();
    return s;
}

class LoopbackGameServer {
public:
    explicit LoopbackGameServer(server::ServerSettings settings) {
        std::string error;
        _server = server::GameServer::Create(std::move(settings), error);
        if (!_server) throw std::runtime_error("server: " + error);
        _thread = std::thread([this] { _server->Run(); });
    }
    ~LoopbackGameServer() {
        _server->Stop();
        _thread.join();
    }
    uint16_t Port() const { return _server->Port(); }

private:
    std::unique_ptr<server::GameServer> _server;
    std::thread _thread;
};

} // namespace networktest
