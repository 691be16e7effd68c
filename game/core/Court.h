#pragma once
// The spawned court; its floor material changes with the selected team.
#include "engine/core/Component.h"

namespace game {

class Court : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
};

} // namespace game
