#pragma once
// The trigger volume inside the ring: whatever ball enters it is a basket.
#include "engine/core/Component.h"
#include "game/shooting/Interactable.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class HoopPointDetector : public engine::Component, public IInteractableEnter {
public:
    bool IsDisabled() const override { return _isDisabled; }
    void SetIsDisabled(bool disabled) override { _isDisabled = disabled; }
    void InteractBegin(StateMachine* stateMachine, Ball* ball) override;

    engine::ParticleSystem* m_hoopDustParticle = nullptr;

private:
    bool _isDisabled = false;
};

} // namespace game
