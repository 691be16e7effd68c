#pragma once
// The game server process core: one port for the HTTP API and the realtime WebSocket.
// Several I/O threads (shards, see Shards.h) each own their sessions and matches and tick
// them, so no game state needs a lock; the store runs on its own thread (StorageService).
// Beast stays inside GameServer.cpp (it is slow to compile).
#include "server/ServerSettings.h"

#include <cstdint>
#include <memory>
#include <string>

namespace server {

class GameServer {
  public:
    // Opens the store (migrating it) and binds the port; nullptr with `error` on failure.
    static std::unique_ptr<GameServer> Create(ServerSettings settings, std::string& error);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    uint16_t Port() const; // the bound port (useful with port 0)
    size_t IoThreads() const;
    // Stops on SIGINT and SIGTERM as well as on Stop().
    void HandleSignals();
    // Serves until stopped, on the calling thread.
    void Run();
    // Thread-safe: closes the listener and every connection, then Run returns.
    void Stop();

    struct Impl;

  private:
    explicit GameServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

} // namespace server
