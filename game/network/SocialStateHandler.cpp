/*
 * Connects the social match to the game's event bus and flow callbacks for as long as the object
 * lives. The constructor subscribes to both sides: shots from the bus go out through
 * OnPlayerShoot, and server ticks and states come in through the other methods.
 */
#include "game/network/SocialStateHandler.h"

#include "engine/core/Log.h"
#include "game/network/SocialStateManager.h"

namespace game {

SocialStateHandler::SocialStateHandler(SocialStateManager& socialStateManager, Flow flow)
    : _socialStateManager(socialStateManager), _flow(std::move(flow)) {
    SocialStateEvents& events = socialStateManager.GetSocialStateEvents();
    // The update, lobby and starting states need nothing of the game.
    _match = events.OnMatchStateMatch.Connect([this](SocialMatchState, const auto&) { OnMatchStateMatch(); });
    _tick = events.OnMatchTick.Connect([this](const SocialTickMessage& m) { OnMatchTick(m); });
    _results = events.OnMatchStateResults.Connect([this](SocialMatchState, const auto&) { OnMatchStateResults(); });
    _lost = events.OnConnectionLost.Connect([this](const std::string& why) {
        if (_flow.connectionLost) _flow.connectionLost(why);
    });
    // Kept as a member because the destructor has to pass the same observer to RemoveListener; it
    // captures `this`, so it must not stay on the bus after the handler is gone.
    _playerShoot = MakeObserver([this](EventArguments& args) { OnPlayerShoot(args); });
    EventSystemManager::ListenEvent(EventId::PlayerShoot, _playerShoot);
}

SocialStateHandler::~SocialStateHandler() { EventSystemManager::RemoveListener(EventId::PlayerShoot, _playerShoot); }

void SocialStateHandler::OnPlayerShoot(EventArguments& args) {
    auto* shot = dynamic_cast<ShootEventArguments*>(&args);
    if (!shot) return;
    // The hit enums are converted by number, here and in OnMatchTick, so the game's and the
    // protocol's values must stay equal.
    const protocol::ShootEventArguments wire{protocol::EventId::ScoreBoardUpdate,
                                             static_cast<protocol::HitType>(shot->type),
                                             static_cast<protocol::HitId>(shot->hitPoint)};
    _socialStateManager.SendMatchStateAsync(ZentoOpCode::C_Shoot, protocol::WriteMessage(wire));
}

void SocialStateHandler::OnMatchStateMatch() {
    // A flow callback may be left unset, and calling an empty std::function throws.
    if (_flow.enterRemoteMatchIntro) _flow.enterRemoteMatchIntro();
}

void SocialStateHandler::OnMatchTick(const SocialTickMessage& message) {
    ScoreEventArguments score(message.homeScore, message.awayScore);
    EventSystemManager::InvokeEvent(EventId::ScoreBoardUpdate, score);
    FloatEventArguments clock(message.remainingTime);
    EventSystemManager::InvokeEvent(EventId::ScoreBoardTimeUpdate, clock);
    // A tick with two relayed shots raises four bus events: score, clock, then two OpponentShoot.
    // PlayerShoot would not do, as OnPlayerShoot would send the shots back to the server.
    for (const protocol::ShootEventArguments& relayed : message.shoots) {
        ShootEventArguments shot;
        shot.type = static_cast<HitType>(relayed.type);
        shot.hitPoint = static_cast<HitId>(relayed.hitPoint);
        EventSystemManager::InvokeEvent(EventId::OpponentShoot, shot);
    }
}

void SocialStateHandler::OnMatchStateResults() {
    engine::Log::Info("match finished");
    if (_flow.showEndCanvas) _flow.showEndCanvas();
}

} // namespace game
