/*
 * Collects the components that user and opponent players share and creates the pool their balls
 * come from. Awake only looks components up, so any of the pointers may stay null and users must
 * check them. The pool is not built there: a subclass calls BuildBallPool with its own template
 * name.
 */
#include "game/shooting/Player.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/core/LevelManager.h"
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
    // The animation controller may sit on a child object instead of the player itself.
    if (!PlayerAnimationController) PlayerAnimationController = self.GetComponentInChildren<game::PlayerAnimationController>(true);
    PlayerExhaustController = self.GetComponent<game::PlayerExhaustController>();
    PlayerSweatingController = self.GetComponent<game::PlayerSweatingController>();
    PlayerRednessController = self.GetComponent<game::PlayerRednessController>();
    ShootBarSetter = self.GetComponent<game::ShootBarSetter>();
    PlayerStats = self.GetComponent<game::PlayerStats>();
}

void Player::BuildBallPool(const std::string& ballPrefab, const char* owner) {
    const engine::ObjectTemplate* ballTemplate = GetRuntime().GetTemplates().Find(ballPrefab);
    // A missing template is only logged; the pool is still created, with a null template.
    if (!ballTemplate)
        engine::Log::Warning(std::string(owner) + ": no ball template '" + ballPrefab + "'; shots throw no ball");
    // A weak handle, because a strong one held by the player's own pool would keep the player's
    // object alive.
    std::weak_ptr<engine::GameObject> self = GetGameObject().Handle();
    // The parent is chosen each time the pool asks, so a level manager that appears later is still
    // used.
    PlayerBallPool = std::make_unique<ObjectPool<Ball>>(ballTemplate, [self]() -> engine::GameObject* {
        if (LevelManager::Instance) return &LevelManager::Instance->GetGameObject();
        auto player = self.lock();
        return player ? player->Parent() : nullptr; // beside the player, gone with its level
    });
}

bool Player::IsUserPlayer() const { return dynamic_cast<const UserPlayer*>(this) != nullptr; }

} // namespace game
