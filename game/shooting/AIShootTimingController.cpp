/*
 * Drives the opponent's shooting from one routine that adds exhaustion on each frame and asks the
 * ShootController for a shot when the interval is over. StartShootLoop refreshes that interval and
 * replaces any running loop, and disabling the component ends it.
 */
#include "game/shooting/AIShootTimingController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/players/PlayerExhaustController.h"
#include "game/players/PlayerStats.h"
#include "game/shooting/Player.h"
#include "game/shooting/ShootController.h"

namespace game {

void AIShootTimingController::Awake() { _opponentPlayer = GetGameObject().GetComponent<Player>(); }

void AIShootTimingController::OnDisable() { EndShootLoop(); }

void AIShootTimingController::StartShootLoop(StateMachine& machine) {
    if (_opponentPlayer && _opponentPlayer->PlayerStats) _duration = _opponentPlayer->PlayerStats->ShootDuration();
    // _shotLoop holds a single id, so an older loop has to stop before its id is overwritten.
    EndShootLoop();
    _shotLoop = StartRoutine(ShootLoop(machine));
}

void AIShootTimingController::EndShootLoop() { StopRoutine(_shotLoop); }

engine::Routine AIShootTimingController::ShootLoop(StateMachine& machine) {
    co_await engine::WaitSeconds{GetRuntime().GetRandom().Range(_duration - 0.5f, _duration + 0.5f)};
    while (true) {
        if (_opponentPlayer && _opponentPlayer->PlayerExhaustController)
            _opponentPlayer->PlayerExhaustController->IncreaseExhaustion();
        if (!IsShooting()) co_return; // that work exhausted the player: the rest took over
        const double now = GetRuntime().GetTime().ScaledTime();
        // _lastTime outlives a restart: after a shot at 10 s with a 1 s interval, a new loop
        // cannot shoot before 11 s.
        if (now - _lastTime >= _duration && _opponentPlayer && _opponentPlayer->ShootController) {
            _lastTime = now;
            _opponentPlayer->ShootController->Shoot(machine);
        }
        co_await engine::NextFrame{};
    }
}

} // namespace game
