/*
 * Adds the ball's sphere to the net of the current basket and takes it out again on request or
 * when the ball is disabled. The joined cloth is remembered, so leaving works on that net even if
 * the StateMachine has another basket by then.
 */
#include "game/shooting/BallHoopSubscriber.h"

#include "engine/core/GameObject.h"
#include "game/core/StateMachine.h"
#include "game/shooting/Basket.h"

namespace game {

void BallHoopSubscriber::Awake() { _ballCollider = GetGameObject().GetComponent<engine::SphereCollider>(); }

void BallHoopSubscriber::OnDisable() { DeSubscribeToHoop(); }

void BallHoopSubscriber::SubscribeToHoop() {
    StateMachine* machine = StateMachine::Instance();
    engine::Cloth* cloth = machine && machine->Basket ? machine->Basket->Net() : nullptr;
    if (!cloth || !_ballCollider) return;
    DeSubscribeToHoop(); // a ball is in one net at most once
    _clothSphereColliderPair = engine::ClothSphereColliderPair{engine::Ref<engine::SphereCollider>(_ballCollider), {}};
    // The list is read, extended and written back whole, which keeps the spheres of other balls in
    // it.
    auto spheres = cloth->SphereColliders();
    spheres.push_back(_clothSphereColliderPair);
    cloth->SetSphereColliders(std::move(spheres));
    _hoopCloth = engine::Ref<engine::Cloth>(cloth);
}

void BallHoopSubscriber::DeSubscribeToHoop() {
    engine::Cloth* cloth = _hoopCloth.Get();
    // Cleared before the early return, so IsSubscribed turns false in either case and a repeated
    // call does nothing.
    _hoopCloth = {};
    if (!cloth || !_ballCollider) return;
    cloth->RemoveSphereCollider(*_ballCollider);
}

} // namespace game
