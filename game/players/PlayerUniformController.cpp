/*
 * Shows one uniformed body and paints the figure in the team's colours, at start-up and again
 * after each team change received while enabled. SetUniform switches its choice on but leaves the
 * other bodies alone, so a change has to call HideUniforms first.
 */
#include "game/players/PlayerUniformController.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/players/FigureBuilder.h"
#include "game/players/PlayerAnimationController.h"
#include "game/players/TeamSelectionManager.h"

namespace game {

void PlayerUniformController::Awake() {
    HideUniforms();
    SetUniform();
}

// AddPlayerVisuals fills m_uniforms after adding the component, so a pass made during the adding
// finds nothing to show; this one does.
void PlayerUniformController::Start() { SetUniform(); }

void PlayerUniformController::OnEnable() {
    _teamChanged = TeamSelectionManager::OnTeamChanged.Connect([this](const OpponentTeamData& team) { TeamChanged(team); });
}

void PlayerUniformController::OnDisable() {
    _teamChanged.Disconnect();
    StopRoutine(_changeRoutine);
}

void PlayerUniformController::SetUniform() {
    const TeamSelectionManager* selection = TeamSelectionManager::Instance;
    // Comes before the return below, so a figure without a uniform list still gets its colours.
    if (selection && m_figure) m_figure->PaintMaterials(UniformColours(selection->TeamInfo()));
    if (m_uniforms.empty()) return;
    // The first body is the fallback when no entry matches the team.
    _currentMeshRenderer = m_uniforms.front().meshRenderer;
    const UniformName team = selection ? selection->TeamInfo().uniformName : UniformName::NoTeam;
    for (const UniformData& uniform : m_uniforms)
        if (uniform.uniformName == team) _currentMeshRenderer = uniform.meshRenderer;
    if (_currentMeshRenderer) _currentMeshRenderer->GetGameObject().SetActive(true);
}

void PlayerUniformController::HideUniforms() {
    for (const UniformData& uniform : m_uniforms)
        if (uniform.meshRenderer) uniform.meshRenderer->GetGameObject().SetActive(false);
}

void PlayerUniformController::TeamChanged(const OpponentTeamData&) {
    // A second change within the wait replaces the first. SetUniform reads the team when the wait
    // ends, so the latest selection is the one shown.
    StopRoutine(_changeRoutine);
    // The lambda captures nothing and takes self as a parameter: a coroutine keeps its parameters
    // in its frame, while captures would be gone with the temporary lambda after the first
    // suspension.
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
