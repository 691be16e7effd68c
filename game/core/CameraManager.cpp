/*
 * Moves the scene's main camera to a section's pose, at once or by tween, and runs callbacks when
 * the move ends. One sequence handle stands for the current move: SetCamera replaces it,
 * CameraTransitionComplete adds to it, and IsTransitioning reports whether it is active. The
 * camera is looked up on each call and not stored.
 */
#include "game/core/CameraManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"

namespace game {

void CameraManager::Awake() { Instance = this; }

void CameraManager::OnDestroy() {
    _cameraTransitionSeq.Kill();
    // Cleared only while it is still this object, so a newer manager stays registered.
    if (Instance == this) Instance = nullptr;
}

engine::Transform* CameraManager::MainCameraTransform() const {
    engine::Camera* camera = engine::Camera::Main(GetGameObject().GetScene());
    if (!camera) {
        engine::Log::Error("CameraManager: the scene has no main camera to move.");
        return nullptr;
    }
    return &camera->GetTransform();
}

void CameraManager::SetCamera(const CameraSection& targetCameraSection) {
    _cameraTransitionSeq.Kill();
    engine::TweenManager& tweens = engine::TweenSystem::Of(GetRuntime());
    // Created before the duration is known, so that a jump also has a sequence to which
    // CameraTransitionComplete can attach its action.
    _cameraTransitionSeq = tweens.CreateSequence();
    _cameraTransitionSeq.SetLink(WeakSelf());

    engine::Transform* camera = MainCameraTransform();
    if (!camera) return;
    const CameraDataHolder& target = targetCameraSection.cameraDataHolder;
    if (target.duration <= 0.0f) {
        camera->SetLocalPosition(target.position);
        camera->SetEulerAngles(target.euler);
        return;
    }
    // Join starts the rotation together with the move. Each has its own easing, but both last the
    // same time.
    _cameraTransitionSeq
        .Append(engine::DOLocalMove(tweens, *camera, target.position, target.duration).SetEase(target.movementType))
        .Join(engine::DORotate(tweens, *camera, target.euler, target.duration, engine::RotateMode::Fast)
                  .SetEase(target.rotationType));
}

void CameraManager::CameraTransitionComplete(std::function<void()> action) {
    if (!action) return;
    if (!_cameraTransitionSeq.IsActive()) {
        // No move is running (none started, or the last one ended): the camera is already
        // where it is going, so the action runs with the next tween update.
        _cameraTransitionSeq = engine::TweenSystem::Of(GetRuntime()).CreateSequence();
        _cameraTransitionSeq.SetLink(WeakSelf());
    }
    _cameraTransitionSeq.AddOnComplete(std::move(action));
}

void CameraManager::FollowTarget(engine::Transform* target) {
    engine::Transform* camera = MainCameraTransform();
    if (!camera) return;
    // CameraController keeps the holder it found at creation, so resetting the holder does not
    // affect a camera parented elsewhere.
    camera->GetGameObject().SetParent(target ? &target->GetGameObject() : nullptr);
}

} // namespace game
