#include "game/shooting/AIRestTimingController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/core/StateMachine.h"
#include "game/players/PlayerExhaustController.h"
#include "game/shooting/AIShootTimingController.h"
#include "game/shooting/OpponentPlayer.h"

namespace game {

void AIRestTimingController::Awake() { _player = GetGameObject().GetComponent<OpponentPlayer>(); }

void AIRestTimingController::OnEnable() {
    // Looked up here: the player record may wake after this component.
    if (auto* exhaust = GetGameObject().GetComponent<PlayerExhaustController>())
        _exhausted = exhaust->PlayerExhausted.Connect([this] { RestAIAfterExhausted(); });
}

void AIRestTimingController::OnDisable() { _exhausted.Disconnect(); }

void AIRestTimingController::RestAIAfterExhausted() {
    StopRest();
    _restRoutine = StartRoutine(Rest());
}

void AIRestTimingController::StopRest() { StopRoutine(_restRoutine); }

engine::Routine AIRestTimingController::Rest() {
    if (_isResting || !_player || !_player->PlayerExhaustController) co_return;
    const float threshold = GetRuntime().GetRandom().Range(0.5f, 0.9f);
    if (_player->AIShootTimingController) _player->AIShootTimingController->EndShootLoop();
    _isResting = true;
    // From the frame of exhaustion on: rest until the drawn share of stamina is back.
    while (_player->PlayerExhaustController->GetClampedStamina() < threshold) {
        _player->PlayerExhaustController->DecreaseExhaustion();
        co_await engine::NextFrame{};
    }
    // Only a running match restarts the clock: a rest that ends in halftime or after the
    // buzzer leaves it to the match state's next entry.
    StateMachine* machine = StateMachine::Instance();
    if (machine && machine->IsCurrentMatchState() && _player->AIShootTimingController)
        _player->AIShootTimingController->StartShootLoop(*machine);
    _isResting = false;
}

} // namespace game
