#pragma once
// Lets the basket net wrap around a scored ball: the ball's sphere joins the net cloth's
// colliders while it drops through and leaves when its throw ends.
#include "engine/core/Behaviour.h"
#include "engine/physics/Cloth.h"

namespace game {

class BallHoopSubscriber : public engine::Behaviour {
public:
    void Awake() override;
    void OnDisable() override;

    void SubscribeToHoop();
    void DeSubscribeToHoop();
    bool IsSubscribed() const { return _hoopCloth.Get() != nullptr; }

private:
    engine::Ref<engine::Cloth> _hoopCloth;
    engine::ClothSphereColliderPair _clothSphereColliderPair;
    engine::SphereCollider* _ballCollider = nullptr;
};

} // namespace game
