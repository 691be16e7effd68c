#pragma once
// The AI opponent: a player like the user with the same statistics, exhaustion, animation and
// shot components, plus a stat setter (from the league opponent it stands for and the
// difficulty), a shoot clock, a rest routine and an accuracy controller that decides its
// shots in advance. It never reads input.
#include "game/players/OpponentTeams.h"
#include "game/shooting/Player.h"

namespace game {

class AIRestTimingController;
class AIShootTimingController;
class OpponentStatSetter;
class OpponentVisualController;

class OpponentPlayer : public Player {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    engine::MeshRenderer* GetCharacterMesh() override { return m_characterMesh; }

    engine::MeshRenderer* m_characterMesh = nullptr;

    game::AIShootTimingController* AIShootTimingController = nullptr;
    game::AIRestTimingController* AIRestTimingController = nullptr;
    game::OpponentStatSetter* OpponentStatSetter = nullptr;
    game::OpponentVisualController* OpponentVisualController = nullptr;
    game::Opponent Opponent; // the league opponent, taken when created
};

} // namespace game
