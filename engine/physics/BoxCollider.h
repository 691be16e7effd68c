#pragma once
// An axis-aligned box in the object's local space (scaled and rotated with the object).
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    // Full edge lengths in local units; zero, negative or non-finite values are logged and
    // clamped to a minimum, so the shape stays valid.
    glm::vec3 Size() const { return _size; }
    void SetSize(const glm::vec3& size);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& lossyScale) const override;

private:
    glm::vec3 _size{1.0f};
};

} // namespace engine
