#pragma once
// The bridge between the social match and the game: the local player's shots go to the
// server; the server's states, ticks and relayed shots come back as state changes and bus
// events (scoreboard, clock, one opponent shot per relayed shot). One per match attempt.
#include "engine/core/Event.h"
#include "game/core/EventSystemManager.h"
#include "game/network/SocialStateEvents.h"

#include <functional>
#include <string>

namespace game {

class SocialStateManager;

class SocialStateHandler {
public:
    // What the handler does to the game flow, so the network folder stays below it.
    struct Flow {
        std::function<void()> enterRemoteMatchIntro;
        std::function<void()> showEndCanvas;
        std::function<void(const std::string& why)> connectionLost;
    };

    SocialStateHandler(SocialStateManager& socialStateManager, Flow flow);
    ~SocialStateHandler();
    SocialStateHandler(const SocialStateHandler&) = delete;
    SocialStateHandler& operator=(const SocialStateHandler&) = delete;

    void OnPlayerShoot(EventArguments& args);
    void OnMatchStateMatch();
    void OnMatchTick(const SocialTickMessage& message);
    void OnMatchStateResults();

private:
    SocialStateManager& _socialStateManager;
    Flow _flow;
    engine::Connection _match, _tick, _results, _lost;
    EventObserver _playerShoot;
};

} // namespace game
