#pragma once
// Which uniformed body the user's character shows: the one of the user's team, else the
// first. A team change flexes the player and swaps the body a quarter of a second later.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "game/players/UniformName.h"

#include <vector>

namespace engine {
class MeshRenderer;
class ParticleSystem;
} // namespace engine

namespace game {

class PlayerUniformController : public engine::Behaviour {
public:
    static constexpr float UNIFORM_CHANGE_WAIT = 0.25f; // seconds

    std::vector<UniformData> m_uniforms;
    engine::ParticleSystem* m_rankUpParticle = nullptr;

    // The visible body: the character mesh whose slot 1 is the skin.
    engine::MeshRenderer* CurrentMeshRenderer() const { return _currentMeshRenderer; }

    void SetUniform();
    void HideUniforms();
    // The user's team changed: flex, then put on the new team's uniform.
    void TeamChanged(UniformName uniformName);
    void PlayerRankUpAnim();
    void UniformChanged() { _uniformChanged = true; }

    void Awake() override;
    void OnDisable() override;

private:
    // The uniform of the user's team; NoTeam until team selection exists.
    UniformName TeamUniform() const;

    engine::MeshRenderer* _currentMeshRenderer = nullptr;
    bool _uniformChanged = false;
    UniformName _pendingUniform = UniformName::NoTeam;
    bool _hasPendingUniform = false;
    engine::RoutineId _changeRoutine{};
};

} // namespace game
