#pragma once
// The small contact handlers of the basket and the court: the ring shakes the hoop, the
// board and the floor make sounds, a hittable object ends the throw.
#include "engine/core/Component.h"
#include "game/shooting/Interactable.h"

namespace game {

class InteractableComponent : public engine::Component, public IInteractableEnter {
public:
    bool IsDisabled() const override { return _isDisabled; }
    void SetIsDisabled(bool disabled) override { _isDisabled = disabled; }

private:
    bool _isDisabled = false;
};

class HoopCircleDetector : public InteractableComponent {
public:
    void InteractBegin(StateMachine* stateMachine, Ball* ball) override;
};

// Ends the throw of an active ball: physics takes it over, it goes back to its pool 2 s
// later, and a ball that did not score reports the miss.
class HittableObject : public InteractableComponent {
public:
    void InteractBegin(StateMachine* stateMachine, Ball* ball) override;
    static void ResetStrikeIfBallFail(Ball* ball);
};

// The board and the floor end a throw like any hittable object, after their sound.
class BasketballBackboard : public HittableObject {
public:
    void InteractBegin(StateMachine* stateMachine, Ball* ball) override;
};

class Ground : public HittableObject {
public:
    void InteractBegin(StateMachine* stateMachine, Ball* ball) override;
};

} // namespace game
