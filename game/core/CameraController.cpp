/*
 * Links the main camera to the state machine and returns its holder to the origin whenever a level
 * has loaded. The holder is the camera's parent at the time of Awake, so the controller must be
 * added once the camera is in its rig. The level event is followed only while the component is
 * enabled.
 */
#include "game/core/CameraController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/core/GameManager.h"
#include "game/core/StateMachine.h"

namespace game {

void CameraController::Awake() {
    _cameraHolder = GetTransform().Parent();
    // The state machine reaches the camera through this controller.
    if (auto* machine = GetGameObject().GetScene().FindFirstObjectOfType<StateMachine>())
        machine->SetCameraController(this);
}

void CameraController::OnDestroy() {
    // The link is cleared only if it still points here, so a newer camera's controller is not
    // removed.
    if (auto* machine = GetGameObject().GetScene().FindFirstObjectOfType<StateMachine>();
        machine && machine->CameraController() == this)
        machine->SetCameraController(nullptr);
}

void CameraController::OnEnable() {
    _levelLoaded = GameManager::OnLevelLoaded.Connect([this] { ResetCamera(); });
}

void CameraController::OnDisable() { _levelLoaded.Disconnect(); }

void CameraController::ResetCamera() {
    if (!_cameraHolder) return;
    _cameraHolder->SetPosition(glm::vec3(0.0f));
    // The quaternion's first number is w, so this is the identity rotation.
    _cameraHolder->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

} // namespace game
