#pragma once
// The opponent's looks: the uniform colours of its league team and the skin and hair of the
// league opponent it stands for, painted on its figure's shared materials.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace game {

class CharacterFigure;
struct OpponentTeamsData;

class OpponentVisualController : public engine::Behaviour {
public:
    CharacterFigure* m_figure = nullptr;
    const OpponentTeamsData* m_teamsData = nullptr; // skin and hair per opponent id

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    // Reapplies the current team's uniform and the current opponent's skin and hair.
    void SetUniform();

private:
    engine::Connection _teamsChanged;
};

} // namespace game
