#pragma once
// The connection's notifications, one multicast event each; the connection owns them and
// subscribers hold RAII connections (engine::Connection) to them.
#include "engine/core/Event.h"
#include "game/network/NakamaTypes.h"

namespace game {

struct NakamaConnectionEvents {
    engine::Event<> OnLoginSuccess;
    engine::Event<> OnLoginFail;
    engine::Event<> OnConnecting;
    engine::Event<> OnConnectionFailed;
    engine::Event<> OnConnected;
    engine::Event<> OnDisconnected;
    engine::Event<const ReceivedMatchState&> OnReceivedMatchState;

    void TriggerLoginSuccess() { OnLoginSuccess.Invoke(); }
    void TriggerOnLoginFail() { OnLoginFail.Invoke(); }
    void TriggerOnConnecting() { OnConnecting.Invoke(); }
    void TriggerOnConnectionFailed() { OnConnectionFailed.Invoke(); }
    void TriggerOnConnected() { OnConnected.Invoke(); }
    void TriggerOnDisconnected() { OnDisconnected.Invoke(); }
    void TriggerOnReceivedMatchState(const ReceivedMatchState& state) { OnReceivedMatchState.Invoke(state); }
};

} // namespace game
