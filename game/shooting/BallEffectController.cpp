/*
 * Switches the ball between its plain trail, its fire effect and no effect at all, skipping
 * renderers or particles that are not assigned.
 */
#include "game/shooting/BallEffectController.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace game {

void BallEffectController::EnableDefaultEffect() {
    if (m_defaultRenderer) {
        m_defaultRenderer->GetGameObject().SetActive(true);
        // Drops the points of an earlier flight, which could otherwise be joined to the new
        // position by a streak.
        m_defaultRenderer->Clear();
    }
    DisableFireEffect();
}

void BallEffectController::DisableDefaultEffect() {
    if (m_defaultRenderer) m_defaultRenderer->GetGameObject().SetActive(false);
}

// Leaves the plain trail as it is, so a caller that wants fire alone disables that trail itself,
// as Ball::InitBall does.
void BallEffectController::EnableFireEffect() {
    if (m_fireRenderer) {
        m_fireRenderer->GetGameObject().SetActive(true);
        m_fireRenderer->Clear();
    }
    if (m_fireParticle) m_fireParticle->Play();
}

void BallEffectController::DisableFireEffect() {
    if (m_fireParticle) m_fireParticle->Stop();
    if (m_fireRenderer) m_fireRenderer->GetGameObject().SetActive(false);
}

} // namespace game
