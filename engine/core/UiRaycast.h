#pragma once
// What the UI toolkit tells the rest of the game about elements under a screen point.
#include <glm/vec2.hpp>

#include <memory>
#include <vector>

namespace engine {

class GameObject;

constexpr int UI_LAYER = 5;

struct UiRaycastHit {
    std::weak_ptr<GameObject> object;
    int layer = 0;
    float depth = 0.0f; // larger is nearer the viewer
};

class IUiRaycaster {
public:
    virtual ~IUiRaycaster() = default;
    // Every raycast-target element under the point, nearest first.
    virtual std::vector<UiRaycastHit> RaycastAll(glm::vec2 screenPoint) = 0;
};

} // namespace engine
