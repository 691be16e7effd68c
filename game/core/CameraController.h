#pragma once
// Lives on the main camera. A new level puts the camera's holder back at the origin; the
// camera keeps the local pose of its last section.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {
class Transform;
}

namespace game {

class CameraController : public engine::Behaviour {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Holder at the world origin with no rotation.
    void ResetCamera();
    engine::Transform* CameraHolder() const { return _cameraHolder; }

private:
    engine::Transform* _cameraHolder = nullptr; // the camera's parent, taken when created
    engine::Connection _levelLoaded;
};

} // namespace game
