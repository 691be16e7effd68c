#pragma once
// The user's player: adds shot input, the meter, the stamina bar and money to a player, and
// registers itself with the state machine while enabled.
#include "engine/core/Event.h"
#include "game/shooting/Player.h"

namespace game {

class PlayerMoneyController;
class PlayerUniformController;
class ShootBarCanvasController;
class ShootInputController;
class StaminaBarCanvasController;
class UserStatSetter;

class UserPlayer : public Player {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    engine::MeshRenderer* GetCharacterMesh() override;

    void SetStaminaBar();

    game::ShootInputController* ShootInputController = nullptr;
    game::PlayerMoneyController* PlayerMoneyController = nullptr;
    game::PlayerUniformController* PlayerUniformController = nullptr;
    game::ShootBarCanvasController* ShootBarCanvasController = nullptr;
    game::StaminaBarCanvasController* StaminaBarCanvasController = nullptr;
    game::UserStatSetter* UserStatSetter = nullptr;

private:
    engine::Connection _staminaBar;
    engine::Connection _maxExhaustion;
    engine::Connection _sweatingEnd;
};

} // namespace game
