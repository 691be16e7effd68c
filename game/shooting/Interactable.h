#pragma once
// What a ball's contact can trigger on the object it touches.
namespace game {

class StateMachine;
class Ball;

class IInteractable {
public:
    virtual ~IInteractable() = default;
    virtual bool IsDisabled() const = 0;
    virtual void SetIsDisabled(bool disabled) = 0;
};

class IInteractableEnter : public IInteractable {
public:
    virtual void InteractBegin(StateMachine* stateMachine, Ball* ball) = 0;
};

} // namespace game
