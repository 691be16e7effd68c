#include "game/shooting/Player.h"

#include "engine/core/GameObject.h"
#include "game/players/PlayerAnimationController.h"
#include "game/players/PlayerExhaustController.h"
#include "game/players/PlayerRednessController.h"
#include "game/players/PlayerStats.h"
#include "game/players/PlayerSweatingController.h"
#include "game/shooting/Ball.h"
#include "game/shooting/ShootAccuracyController.h"
#include "game/shooting/ShootBarSetter.h"
#include "game/shooting/ShootController.h"
#include "game/shooting/UserPlayer.h"

namespace game {

void Player::Awake() {
    engine::GameObject& self = GetGameObject();
    AccuracyController = self.GetComponent<ShootAccuracyController>();
    ShootController = self.GetComponent<game::ShootController>();
    PlayerAnimationController = self.GetComponent<game::PlayerAnimationController>();
    if (!PlayerAnimationController) PlayerAnimationController = self.GetComponentInChildren<game::PlayerAnimationController>(true);
    PlayerExhaustController = self.GetComponent<game::PlayerExhaustController>();
    PlayerSweatingController = self.GetComponent<game::PlayerSweatingController>();
    PlayerRednessController = self.GetComponent<game::PlayerRednessController>();
    ShootBarSetter = self.GetComponent<game::ShootBarSetter>();
    PlayerStats = self.GetComponent<game::PlayerStats>();
}

bool Player::IsUserPlayer() const { return dynamic_cast<const UserPlayer*>(this) != nullptr; }

} // namespace game
