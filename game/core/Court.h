#pragma once
// The spawned court; its floor takes the paint of the team being played or played for.
#include "engine/core/Component.h"

#include <glm/vec4.hpp>

namespace game {

// The court's two painted surfaces.
struct CourtMaterial {
    glm::vec4 floor{0.24f, 0.44f, 0.71f, 1.0f};
    glm::vec4 key{0.85f, 0.41f, 0.23f, 1.0f}; // the area under the basket
};

class Court : public engine::Component {
public:
    static constexpr const char* FLOOR_PART = "CourtFloor";
    static constexpr const char* KEY_PART = "Key";

    void Awake() override;
    void OnDestroy() override;

    void SetCourtMaterial(const CourtMaterial& material);
};

} // namespace game
