#pragma once
// Which uniformed body the user's character shows and its colours: those of the user's team
// (TeamSelectionManager), else the first body. A team change flexes the player and changes
// the uniform a quarter of a second later.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "game/players/UniformName.h"

#include <vector>

namespace engine {
class MeshRenderer;
class ParticleSystem;
} // namespace engine

namespace game {

class CharacterFigure;
struct OpponentTeamData;

class PlayerUniformController : public engine::Behaviour {
public:
    static constexpr float UNIFORM_CHANGE_WAIT = 0.25f; // seconds

    std::vector<UniformData> m_uniforms;
    CharacterFigure* m_figure = nullptr; // the user's: painted in the team's colours
    engine::ParticleSystem* m_rankUpParticle = nullptr;

    // The visible body: the character mesh whose slot 1 is the skin.
    engine::MeshRenderer* CurrentMeshRenderer() const { return _currentMeshRenderer; }

    void SetUniform();
    void HideUniforms();
    // The user's team changed: flex, then put on the new team's uniform.
    void TeamChanged(const OpponentTeamData& teamData);
    void PlayerRankUpAnim();
    void UniformChanged() { _uniformChanged = true; }

    void Awake() override;
    void Start() override; // the figure is set after the component is added
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::MeshRenderer* _currentMeshRenderer = nullptr;
    bool _uniformChanged = false;
    engine::RoutineId _changeRoutine{};
    engine::Connection _teamChanged;
};

} // namespace game
