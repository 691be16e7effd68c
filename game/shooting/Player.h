#pragma once
// A player in the scene: ties together the components every player carries.
#include "engine/core/Behaviour.h"
#include "game/core/ObjectPool.h"

#include <memory>
#include <string>

namespace engine {
class MeshRenderer;
}

namespace game {

class Ball;
class PlayerAnimationController;
class PlayerExhaustController;
class PlayerRednessController;
class PlayerStats;
class PlayerSweatingController;
class ShootAccuracyController;
class ShootBarSetter;
class ShootController;

class Player : public engine::Behaviour {
public:
    void Awake() override;
    virtual engine::MeshRenderer* GetCharacterMesh() = 0;
    bool IsUserPlayer() const;

    ShootAccuracyController* AccuracyController = nullptr;
    game::ShootController* ShootController = nullptr;
    game::PlayerAnimationController* PlayerAnimationController = nullptr;
    game::PlayerExhaustController* PlayerExhaustController = nullptr;
    game::PlayerSweatingController* PlayerSweatingController = nullptr;
    game::PlayerRednessController* PlayerRednessController = nullptr;
    game::ShootBarSetter* ShootBarSetter = nullptr;
    game::PlayerStats* PlayerStats = nullptr;
    std::unique_ptr<ObjectPool<Ball>> PlayerBallPool; // built by the subclass

    // The pool of balls from the named object template, spawned into the level clone (the
    // subclass's own, or the zone challenge's money ball).
    void BuildBallPool(const std::string& ballPrefab, const char* owner);
};

} // namespace game
