#pragma once
// A real game server on loopback (storage in a temporary folder) and a headless game runtime
// with a preference store, a private credential file and an I/O thread.
#include "engine/core/GameObject.h"
#include "engine/net/NetworkThread.h"
#include "engine/services/CredentialStore.h"
#include "tests/game/core/GameFixture.h"
#include "tests/support/LoopbackGameServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace networktest {

struct NetworkTest : ::testing::Test {
    gametest::TempFolder serverFolder;
    std::unique_ptr<LoopbackGameServer> server;
    engine::NetworkThread network; // outlives the runtime, whose clients run on it
    gametest::GameHeadless game;
    engine::FileCredentialStore credentials{game.folder.Path()};

    NetworkTest() {
        game.runtime->SetService<engine::NetworkThread>(&network);
        game.runtime->SetService<engine::CredentialStore>(&credentials);
    }

    void StartServer(server::ServerSettings settings) { server = std::make_unique<LoopbackGameServer>(std::move(settings)); }
    void StartServer() { StartServer(ServerSettingsIn(serverFolder.Path())); }

    game::NakamaConnectionConfig Config() const {
        game::NakamaConnectionConfig config;
        config.port = server ? server->Port() : 1;
        return config;
    }

    // Frames until the condition holds or ten seconds of real time pass.
    template <typename F>
    bool Await(F&& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            game.driver.Step();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
};

} // namespace networktest
