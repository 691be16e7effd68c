/*
 * Passes a ball's physical contacts on to whatever it touches. Triggers and collisions meet in
 * Interact, which skips objects without an enabled handler.
 */
#include "game/shooting/Interactor.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/core/StateMachine.h"
#include "game/shooting/Ball.h"
#include "game/shooting/Interactable.h"

namespace game {

void Interactor::Awake() {
    _stateMachine = StateMachine::Instance();
    _ball = GetGameObject().GetComponent<Ball>();
}

void Interactor::OnTriggerEnter(engine::Collider& other) { Interact(other.GetGameObject()); }

void Interactor::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject) Interact(*collision.gameObject);
}

void Interactor::Interact(engine::GameObject& other) {
    IInteractableEnter* target = other.GetComponent<IInteractableEnter>();
    if (!target || target->IsDisabled()) return;
    // Retries the lookup in case no state machine existed at Awake. It may still be null, so
    // handlers must check it.
    if (!_stateMachine) _stateMachine = StateMachine::Instance();
    target->InteractBegin(_stateMachine, _ball);
}

} // namespace game
