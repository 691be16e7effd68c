#pragma once
// A sphere; under non-uniform scale it takes the largest axis, as the game's engine does.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    // Radius in local units; zero, negative or non-finite values are logged and clamped.
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    // Radius and centre in world space, from the current transform.
    float WorldRadius() const;
    glm::vec3 WorldCenter() const;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& lossyScale) const override;

private:
    float _radius = 0.5f;
};

} // namespace engine
