#pragma once
// The ball's trails: a plain trail for ordinary user throws, fire for perfect ones.
#include "engine/core/Behaviour.h"

namespace engine {
class TrailRenderer;
class ParticleSystem;
}

namespace game {

class BallEffectController : public engine::Behaviour {
public:
    void EnableDefaultEffect();
    void DisableDefaultEffect();
    void EnableFireEffect();
    void DisableFireEffect();

    engine::TrailRenderer* m_defaultRenderer = nullptr;
    engine::TrailRenderer* m_fireRenderer = nullptr;
    engine::ParticleSystem* m_fireParticle = nullptr;
};

} // namespace game
