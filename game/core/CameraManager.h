#pragma once
// Moves the main camera between camera sections. A new move always cancels the running one
// where it is, so the camera continues from its current pose; callbacks added with
// CameraTransitionComplete belong to the move that is current when they are added.
#include "game/core/Singleton.h"
#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"
#include "game/core/CameraSection.h"

#include <functional>

namespace engine {
class Transform;
}

namespace game {

class CameraManager : public engine::Behaviour {
public:
    static inline SceneInstance<CameraManager> Instance; // set when created

    void Awake() override;
    void OnDestroy() override;

    // Kills the running transition; jumps when the section's duration is 0, otherwise moves
    // the camera's local position and rotates it (the short way) together over the duration.
    void SetCamera(const CameraSection& targetCameraSection);
    // Runs action when the current move ends (for a jump, on the next tween update).
    void CameraTransitionComplete(std::function<void()> action);
    // Parents the main camera to target (nullptr: back to a scene root).
    void FollowTarget(engine::Transform* target);

    // The scene's main camera transform, or nullptr (logged) when there is none.
    engine::Transform* MainCameraTransform() const;
    bool IsTransitioning() const { return _cameraTransitionSeq.IsActive(); }

private:
    engine::Sequence _cameraTransitionSeq;
};

} // namespace game
