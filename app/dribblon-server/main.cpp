// dribblon-server: the game server. Settings from --config FILE, the environment and flags;
// prints "listening on PORT" once it accepts connections; stops cleanly on SIGINT/SIGTERM.
#include "engine/core/Log.h"
#include "server/GameServer.h"
#include "server/ServerSettings.h"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
    auto loaded = server::LoadSettings(argc, argv, server::ProcessEnvironment());
    if (loaded.help) {
        std::cout << server::SettingsUsage();
        return 0;
    }
    if (!loaded.settings) {
        std::cerr << "dribblon-server: " << loaded.error << "\n" << server::SettingsUsage();
        return 2;
    }
    std::string error;
    auto gameServer = server::GameServer::Create(std::move(*loaded.settings), error);
    if (!gameServer) {
        engine::Log::Error("dribblon-server: " + error);
        return 1;
    }
    gameServer->HandleSignals();
    std::cout << "listening on " << gameServer->Port() << std::endl;
    gameServer->Run();
    engine::Log::Info("stopped");
    return 0;
}
