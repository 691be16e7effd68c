#pragma once
// On each ball: forwards trigger entries and new collisions to the first interaction
// component of the other object.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class Ball;
class StateMachine;

class Interactor : public engine::Component {
public:
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Interact(engine::GameObject& other);

    StateMachine* _stateMachine = nullptr;
    Ball* _ball = nullptr;
};

} // namespace game
