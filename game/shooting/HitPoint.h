#pragma once
// An empty object at a target position of the basket.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/core/EventSystemManager.h"

namespace game {

class HitPoint : public engine::Component {
public:
    game::HitId HitId = game::HitId::Hit1;
    glm::vec3 GetPosition() const { return GetTransform().Position(); }
};

} // namespace game
