#pragma once
// The user's press, hold and release: press resets and shows the meter, hold fills it and
// tires the player, release shoots.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "game/core/InputManager.h"

#include <memory>

namespace game {

class StateMachine;
class UserPlayer;

class ShootInputController : public engine::Behaviour {
public:
    engine::Event<> ShootStarted; // after each release

    void Awake() override;
    void OnDisable() override;

    void EnableShotInput(StateMachine& machine);
    void DisableShotInput();
    void DisableTestInput(); // blocks new presses only
    void OnShootStarted() { ShootStarted.Invoke(); }
    bool IsInputActivated() const { return _isInputActivated; }
    // Aiming: the hold and release handlers listen.
    bool IsAiming() const;

private:
    void OnPress();
    void OnHold();
    void OnRelease();

    std::unique_ptr<MouseDownInputHandler> _shootStartHandler;
    std::unique_ptr<MouseHoldInputHandler> _shootHoldInputHandler;
    std::unique_ptr<MouseUpInputHandler> _shootEndHandler;
    engine::Connection _pressConnection, _holdConnection, _releaseConnection;
    UserPlayer* _player = nullptr;
    StateMachine* _machine = nullptr;
    bool _isInputActivated = false;
};

} // namespace game
