#pragma once
// Tween shortcuts on scene objects. Every shortcut targets the transform (so
// TweenManager::Kill(&transform) stops them, as DOKill does) and is linked to its game
// object: once the object is destroyed the tween dies without touching it.
//
// Rotations given as Euler angles (degrees, the engine's Z-X-Y convention):
//   Fast          - to the target angles, each axis the short way round (default)
//   FastBeyond360 - to the target angles as given (360 spins a full turn)
//   WorldAxisAdd  - adds the angles to the current rotation, about world axes
//   LocalAxisAdd  - adds the angles to the current rotation, about local axes
#include "engine/tween/TweenManager.h"

#include <glm/vec3.hpp>

namespace engine {

class Transform;

enum class RotateMode : int { Fast = 0, FastBeyond360 = 1, WorldAxisAdd = 2, LocalAxisAdd = 3 };

Tween DOMove(TweenManager& tweens, Transform& transform, const glm::vec3& end, float seconds);
Tween DOMoveX(TweenManager& tweens, Transform& transform, float end, float seconds);
Tween DOMoveY(TweenManager& tweens, Transform& transform, float end, float seconds);
Tween DOMoveZ(TweenManager& tweens, Transform& transform, float end, float seconds);
Tween DOLocalMove(TweenManager& tweens, Transform& transform, const glm::vec3& end, float seconds);
Tween DOLocalMoveX(TweenManager& tweens, Transform& transform, float end, float seconds);
Tween DOLocalMoveY(TweenManager& tweens, Transform& transform, float end, float seconds);
Tween DOLocalMoveZ(TweenManager& tweens, Transform& transform, float end, float seconds);

Tween DOScale(TweenManager& tweens, Transform& transform, const glm::vec3& end, float seconds);
Tween DOScale(TweenManager& tweens, Transform& transform, float uniformEnd, float seconds);
Tween DOScaleX(TweenManager& tweens, Transform& transform, float end, float seconds);
Tween DOScaleY(TweenManager& tweens, Transform& transform, float end, float seconds);
Tween DOScaleZ(TweenManager& tweens, Transform& transform, float end, float seconds);

Tween DORotate(TweenManager& tweens, Transform& transform, const glm::vec3& endEulerDegrees, float seconds,
               RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(TweenManager& tweens, Transform& transform, const glm::vec3& endEulerDegrees,
                    float seconds, RotateMode mode = RotateMode::Fast);
// Spherical interpolation the short way to `end`.
Tween DORotateQuaternion(TweenManager& tweens, Transform& transform, const glm::quat& end, float seconds);
Tween DOLocalRotateQuaternion(TweenManager& tweens, Transform& transform, const glm::quat& end,
                              float seconds);

// Kills every tween whose target is this transform; returns how many.
int DOKill(TweenManager& tweens, Transform& transform, bool complete = false);

} // namespace engine
