#pragma once
// Decides whether a player's next shot misses or is perfect.
#include "engine/core/Behaviour.h"

namespace game {

class ShootAccuracyController : public engine::Behaviour {
public:
    virtual bool IsNextShootFail(int shotIndex) = 0;
    virtual bool IsNextShootPerfect() = 0;
};

} // namespace game
