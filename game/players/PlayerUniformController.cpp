#include "game/players/PlayerUniformController.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/players/PlayerAnimationController.h"

namespace game {

void PlayerUniformController::Awake() {
    HideUniforms();
    SetUniform();
}

void PlayerUniformController::OnDisable() { StopRoutine(_changeRoutine); }

UniformName PlayerUniformController::TeamUniform() const {
    // Team selection comes with the league; until then the user plays in the plain uniform.
    return _hasPendingUniform ? _pendingUniform : UniformName::NoTeam;
}

void PlayerUniformController::SetUniform() {
    if (m_uniforms.empty()) return;
    _currentMeshRenderer = m_uniforms.front().meshRenderer;
    const UniformName team = TeamUniform();
    for (const UniformData& uniform : m_uniforms)
        if (uniform.uniformName == team) _currentMeshRenderer = uniform.meshRenderer;
    if (_currentMeshRenderer) _currentMeshRenderer->GetGameObject().SetActive(true);
}

void PlayerUniformController::HideUniforms() {
    for (const UniformData& uniform : m_uniforms)
        if (uniform.meshRenderer) uniform.meshRenderer->GetGameObject().SetActive(false);
}

void PlayerUniformController::TeamChanged(UniformName uniformName) {
    _pendingUniform = uniformName;
    _hasPendingUniform = true;
    StopRoutine(_changeRoutine);
    _changeRoutine = StartRoutine([](PlayerUniformController* self) -> engine::Routine {
        self->_uniformChanged = false;
        self->PlayerRankUpAnim();
        if (auto* animation = self->GetGameObject().GetComponent<PlayerAnimationController>()) animation->ShowMuscleAnim();
        co_await engine::WaitSeconds{UNIFORM_CHANGE_WAIT};
        self->HideUniforms();
        self->SetUniform();
    }(this));
}

void PlayerUniformController::PlayerRankUpAnim() {
    if (m_rankUpParticle) m_rankUpParticle->Play();
}

} // namespace game
