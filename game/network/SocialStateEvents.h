/*
 * Holds the events of an online match and the Trigger methods that raise them. SocialStateManager
 * raises them after decoding; the lobby and SocialStateHandler connect to the ones they need.
 * Listeners last for one match: ResetMatchEvents drops them when the match is left or lost, so the
 * next attempt has to connect again.
 */
#pragma once
// The social match as the game sees it: every decoded server message re-raised as an event.
#include "engine/core/Event.h"
#include "server/protocol/GameMessages.h"

namespace game {

using protocol::SocialMatchState;
using protocol::SocialMatchStateMessage;
using protocol::SocialPlayerUpdateMessage;
using protocol::SocialPresenceInfoMessage;
using protocol::SocialTickMessage;
using ZentoOpCode = protocol::OpCode;

struct SocialStateEvents {
    using StateEvent = engine::Event<SocialMatchState, const SocialMatchStateMessage&>;
    // Raised for every decoded state message, before the event of the particular state.
    StateEvent OnMatchStateUpdate;
    StateEvent OnMatchStateLobby;
    StateEvent OnMatchStateMatchStarting;
    StateEvent OnMatchStateMatch;
    StateEvent OnMatchStateResults;
    // The manager drops messages with an empty userId, so listeners of both player events get a
    // named player.
    engine::Event<const SocialPlayerUpdateMessage&> OnMatchPlayerJoined;
    engine::Event<const SocialPlayerUpdateMessage&> OnMatchPlayerLeft;
    engine::Event<const SocialPresenceInfoMessage&> OnMatchPresenceInfo;
    engine::Event<const SocialTickMessage&> OnMatchTick;
    // The server went away from a joined match and re-connecting did not bring it back.
    engine::Event<const std::string&> OnConnectionLost;

    // The message is passed by reference and belongs to the caller, so a listener that needs it
    // after the call must copy it.
    void TriggerMatchStateUpdate(SocialMatchState s, const SocialMatchStateMessage& m) { OnMatchStateUpdate.Invoke(s, m); }
    void TriggerMatchStateLobby(SocialMatchState s, const SocialMatchStateMessage& m) { OnMatchStateLobby.Invoke(s, m); }
    void TriggerMatchStateMatchStarting(SocialMatchState s, const SocialMatchStateMessage& m) {
        OnMatchStateMatchStarting.Invoke(s, m);
    }
    void TriggerMatchStateMatch(SocialMatchState s, const SocialMatchStateMessage& m) { OnMatchStateMatch.Invoke(s, m); }
    void TriggerMatchStateMatchStateResults(SocialMatchState s, const SocialMatchStateMessage& m) {
        OnMatchStateResults.Invoke(s, m);
    }
    void TriggerPlayerJoined(const SocialPlayerUpdateMessage& m) { OnMatchPlayerJoined.Invoke(m); }
    void TriggerPlayerLeft(const SocialPlayerUpdateMessage& m) { OnMatchPlayerLeft.Invoke(m); }
    void TriggerPresenceInfo(const SocialPresenceInfoMessage& m) { OnMatchPresenceInfo.Invoke(m); }
    void TriggerMatchTick(const SocialTickMessage& m) { OnMatchTick.Invoke(m); }
    void TriggerConnectionLost(const std::string& why) { OnConnectionLost.Invoke(why); }

    // A new match starts with nobody listening.
    void ResetMatchEvents() {
        // A new event has to be added to this list too, or its listeners would live on into the
        // next match. When the server is lost, this runs after TriggerConnectionLost, which would
        // otherwise reach nobody.
        OnMatchStateUpdate.Clear();
        OnMatchStateLobby.Clear();
        OnMatchStateMatchStarting.Clear();
        OnMatchStateMatch.Clear();
        OnMatchStateResults.Clear();
        OnMatchPlayerJoined.Clear();
        OnMatchPlayerLeft.Clear();
        OnMatchPresenceInfo.Clear();
        OnMatchTick.Clear();
        OnConnectionLost.Clear();
    }
};

} // namespace game
