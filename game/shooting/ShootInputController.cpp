/*
 * Switches between three input handlers so that one shot runs as press, hold and release. While
 * idle, the press handler listens; a press stops it and starts the other two, and a release swaps
 * them back. EnableShotInput must come first, as it creates the handlers and stores the machine
 * that Shoot receives. DisableShotInput stops the handlers but keeps the objects, and it may run
 * before they were made.
 */
#include "game/shooting/ShootInputController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/players/PlayerExhaustController.h"
#include "game/shooting/ShootBarCanvasController.h"
#include "game/shooting/ShootBarSetter.h"
#include "game/shooting/ShootController.h"
#include "game/shooting/ShootMeterData.h"
#include "game/shooting/UserPlayer.h"

namespace game {

void ShootInputController::Awake() { _player = GetGameObject().GetComponent<UserPlayer>(); }

void ShootInputController::OnDisable() { DisableShotInput(); }

void ShootInputController::EnableShotInput(StateMachine& machine) {
    // Stops the old handlers before they are replaced below.
    DisableShotInput();
    _machine = &machine;
    // A press over a button must not aim; once aiming, a release anywhere shoots.
    _shootStartHandler = std::make_unique<MouseDownInputHandler>(true);
    _shootHoldInputHandler = std::make_unique<MouseHoldInputHandler>(false);
    _shootEndHandler = std::make_unique<MouseUpInputHandler>(false);
    _isInputActivated = true;
    _shootStartHandler->StartGettingInput();
    _pressConnection = _shootStartHandler->InputDetected.Connect([this] { OnPress(); });
    _holdConnection = _shootHoldInputHandler->InputDetected.Connect([this] { OnHold(); });
    _releaseConnection = _shootEndHandler->InputDetected.Connect([this] { OnRelease(); });
}

void ShootInputController::DisableShotInput() {
    if (_shootStartHandler) _shootStartHandler->EndGettingInput();
    if (_shootHoldInputHandler) _shootHoldInputHandler->EndGettingInput();
    if (_shootEndHandler) _shootEndHandler->EndGettingInput();
    _isInputActivated = false;
}

void ShootInputController::DisableTestInput() {
    if (_shootStartHandler) _shootStartHandler->EndGettingInput();
}

bool ShootInputController::IsAiming() const {
    // A press starts the release handler and a release stops it, so its state serves as the aiming
    // flag.
    return _isInputActivated && _shootEndHandler && _shootEndHandler->IsInputActive();
}

void ShootInputController::OnPress() {
    if (_player && _player->ShootBarCanvasController) {
        ShootBarCanvasController& meter = *_player->ShootBarCanvasController;
        if (ShootMeterData* data = meter.GetBarData()) data->SetOrangePivot(OrangePivot::Top);
        meter.ResetBar();
        meter.ShowBar();
    }
    _shootStartHandler->EndGettingInput();
    _shootHoldInputHandler->StartGettingInput();
    _shootEndHandler->StartGettingInput();
}

void ShootInputController::OnHold() {
    if (!_player) return;
    if (_player->ShootBarCanvasController) {
        // The fill gained per second equals this factor: at 1 the bar fills in one second, at 0.4
        // in 2.5 seconds.
        const float speed = _player->ShootBarSetter ? _player->ShootBarSetter->StaminaEffectToShootBarSpeed : 1.0f;
        _player->ShootBarCanvasController->IncreaseBarAmount(GetRuntime().GetTime().DeltaTime() * speed);
    }
    if (_player->PlayerExhaustController) _player->PlayerExhaustController->IncreaseExhaustion();
}

void ShootInputController::OnRelease() {
    // Shoot runs before the exhaustion for this shot is added, so the sweating check inside it
    // sees the state from before that cost.
    if (_player && _player->ShootController && _machine) _player->ShootController->Shoot(*_machine);
    if (_player && _player->PlayerExhaustController) _player->PlayerExhaustController->IncreaseExhaustionOnShoot();
    if (_player && _player->ShootBarCanvasController) _player->ShootBarCanvasController->HideBar();
    _shootEndHandler->EndGettingInput();
    _shootHoldInputHandler->EndGettingInput();
    _shootStartHandler->StartGettingInput();
    // Raised last, so a listener that calls DisableShotInput is not undone by the restart of the
    // press handler above.
    OnShootStarted();
}

} // namespace game
