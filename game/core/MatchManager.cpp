/*
 * Advances the match clock by one frame at a time, publishes it on the event bus and moves the
 * state machine on at halftime and at the end.
 */
#include "game/core/MatchManager.h"

#include "engine/core/Runtime.h"
#include "game/core/EventSystemManager.h"
#include "game/core/StateMachine.h"

namespace game {

void MatchManager::SetMatchTimer(StateMachine& machine) {
    const float length = m_levelLength > 0.0f ? m_levelLength : 1.0f;
    // At 60 real seconds the clock runs 720 / 60 = 12 times faster, so a 0.05 s frame takes off
    // 0.6.
    _realMatchTimer -= GetRuntime().GetTime().DeltaTime() * REAL_QUARTER_LENGTH / length;
    if (_realMatchTimer <= _realHalfTimeLength && !_isAlreadyPassHalftime) {
        _isAlreadyPassHalftime = true;
        machine.SetHalfTimeState();
    }
    FloatEventArguments clock(_realMatchTimer);
    EventSystemManager::InvokeEvent(EventId::ScoreBoardTimeUpdate, clock);
    if (_realMatchTimer <= 0.0f) {
        _realMatchTimer = 0.0f;
        OnMatchFinished(machine);
    }
}

void MatchManager::ResetTimer() {
    // Without this a second match would skip its halftime.
    _isAlreadyPassHalftime = false;
    _realMatchTimer = static_cast<float>(REAL_QUARTER_LENGTH);
}

void MatchManager::OnMatchFinished(StateMachine& machine) {
    MatchFinished.Invoke();
    machine.SetMatchFinishState();
}

} // namespace game
