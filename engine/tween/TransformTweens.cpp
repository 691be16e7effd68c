#include "engine/tween/TransformTweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <memory>

namespace engine {
namespace {

// The transform lives as long as its game object; the link stops the tween before the
// captured pointer can dangle.
Tween Bind(Tween tween, Transform& transform) {
    tween.SetTarget(&transform).SetLink(transform.GetGameObject().Handle());
    return tween;
}

template <glm::length_t Axis, class Get, class Set>
Tween AxisTween(TweenManager& tweens, Transform& transform, float end, float seconds, Get get, Set set) {
    Transform* t = &transform;
    return Bind(tweens.To([t, get] { return (t->*get)()[Axis]; },
                          [t, get, set](float v) {
                              glm::vec3 current = (t->*get)();
                              current[Axis] = v;
                              (t->*set)(current);
                          },
                          end, seconds),
                transform);
}

float ShortWay(float delta) {
    delta = std::fmod(delta, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    else if (delta < -180.0f)
        delta += 360.0f;
    return delta;
}

Tween EulerTween(TweenManager& tweens, Transform& transform, const glm::vec3& end, float seconds,
                 RotateMode mode, bool local) {
    Transform* t = &transform;
    if (mode == RotateMode::WorldAxisAdd || mode == RotateMode::LocalAxisAdd) {
        // The tween runs over the added angles; the start rotation is taken when it starts.
        auto start = std::make_shared<glm::quat>(1, 0, 0, 0);
        const bool aboutLocalAxes = mode == RotateMode::LocalAxisAdd;
        auto tween = tweens.To(
            [t, start, local] {
                *start = local ? t->LocalRotation() : t->Rotation();
                return glm::vec3(0.0f);
            },
            [t, start, local, aboutLocalAxes](const glm::vec3& added) {
                const glm::quat delta = Transform::FromEulerDegrees(added);
                // World axes of a local rotation are those of the parent.
                const glm::quat q = aboutLocalAxes ? *start * delta : delta * *start;
                if (local)
                    t->SetLocalRotation(q);
                else
                    t->SetRotation(q);
            },
            end, seconds);
        return Bind(tween, transform);
    }
    std::function<glm::vec3()> getter = [t, local] {
        return local ? t->LocalEulerAngles() : t->EulerAngles();
    };
    std::function<void(const glm::vec3&)> setter = [t, local](const glm::vec3& e) {
        if (local)
            t->SetLocalEulerAngles(e);
        else
            t->SetEulerAngles(e);
    };
    detail::TweenerCore<glm::vec3>::StartHook hook;
    if (mode == RotateMode::Fast) {
        hook = [](const glm::vec3& from, glm::vec3& to) {
            for (int i = 0; i < 3; ++i)
                to[i] = from[i] + ShortWay(to[i] - from[i]);
        };
    }
    return Bind(tweens.ToWithStartHook<glm::vec3>(std::move(getter), std::move(setter), end, seconds,
                                                  std::move(hook)),
                transform);
}

Tween QuaternionTween(TweenManager& tweens, Transform& transform, const glm::quat& end, float seconds,
                      bool local) {
    Transform* t = &transform;
    return Bind(tweens.To([t, local] { return local ? t->LocalRotation() : t->Rotation(); },
                          [t, local](const glm::quat& q) {
                              if (local)
                                  t->SetLocalRotation(q);
                              else
                                  t->SetRotation(q);
                          },
                          end, seconds),
                transform);
}

} // namespace

Tween DOMove(TweenManager& tweens, Transform& transform, const glm::vec3& end, float seconds) {
    Transform* t = &transform;
    return Bind(tweens.To([t] { return t->Position(); }, [t](const glm::vec3& v) { t->SetPosition(v); }, end,
                          seconds),
                transform);
}

Tween DOMoveX(TweenManager& tweens, Transform& transform, float end, float seconds) {
    return AxisTween<0>(tweens, transform, end, seconds, &Transform::Position, &Transform::SetPosition);
}
Tween DOMoveY(TweenManager& tweens, Transform& transform, float end, float seconds) {
    return AxisTween<1>(tweens, transform, end, seconds, &Transform::Position, &Transform::SetPosition);
}
Tween DOMoveZ(TweenManager& tweens, Transform& transform, float end, float seconds) {
    return AxisTween<2>(tweens, transform, end, seconds, &Transform::Position, &Transform::SetPosition);
}

Tween DOLocalMove(TweenManager& tweens, Transform& transform, const glm::vec3& end, float seconds) {
    Transform* t = &transform;
    return Bind(tweens.To([t] { return t->LocalPosition(); },
                          [t](const glm::vec3& v) { t->SetLocalPosition(v); }, end, seconds),
                transform);
}

Tween DOLocalMoveX(TweenManager& tweens, Transform& transform, float end, float seconds) {
    return AxisTween<0>(tweens, transform, end, seconds, &Transform::LocalPosition,
                        &Transform::SetLocalPosition);
}
Tween DOLocalMoveY(TweenManager& tweens, Transform& transform, float end, float seconds) {
    return AxisTween<1>(tweens, transform, end, seconds, &Transform::LocalPosition,
                        &Transform::SetLocalPosition);
}
Tween DOLocalMoveZ(TweenManager& tweens, Transform& transform, float end, float seconds) {
    return AxisTween<2>(tweens, transform, end, seconds, &Transform::LocalPosition,
                        &Transform::SetLocalPosition);
}

Tween DOScale(TweenManager& tweens, Transform& transform, const glm::vec3& end, float seconds) {
    Transform* t = &transform;
    return Bind(tweens.To([t] { return t->LocalScale(); }, [t](const glm::vec3& v) { t->SetLocalScale(v); },
                          end, seconds),
                transform);
}

Tween DOScale(TweenManager& tweens, Transform& transform, float uniformEnd, float seconds) {
    return DOScale(tweens, transform, glm::vec3(uniformEnd), seconds);
}

Tween DOScaleX(TweenManager& tweens, Transform& transform, float end, float seconds) {
    return AxisTween<0>(tweens, transform, end, seconds, &Transform::LocalScale, &Transform::SetLocalScale);
}
Tween DOScaleY(TweenManager& tweens, Transform& transform, float end, float seconds) {
    return AxisTween<1>(tweens, transform, end, seconds, &Transform::LocalScale, &Transform::SetLocalScale);
}
Tween DOScaleZ(TweenManager& tweens, Transform& transform, float end, float seconds) {
    return AxisTween<2>(tweens, transform, end, seconds, &Transform::LocalScale, &Transform::SetLocalScale);
}

Tween DORotate(TweenManager& tweens, Transform& transform, const glm::vec3& endEulerDegrees, float seconds,
               RotateMode mode) {
    return EulerTween(tweens, transform, endEulerDegrees, seconds, mode, false);
}

Tween DOLocalRotate(TweenManager& tweens, Transform& transform, const glm::vec3& endEulerDegrees,
                    float seconds, RotateMode mode) {
    return EulerTween(tweens, transform, endEulerDegrees, seconds, mode, true);
}

Tween DORotateQuaternion(TweenManager& tweens, Transform& transform, const glm::quat& end, float seconds) {
    return QuaternionTween(tweens, transform, end, seconds, false);
}

Tween DOLocalRotateQuaternion(TweenManager& tweens, Transform& transform, const glm::quat& end,
                              float seconds) {
    return QuaternionTween(tweens, transform, end, seconds, true);
}

int DOKill(TweenManager& tweens, Transform& transform, bool complete) {
    return tweens.Kill(&transform, complete);
}

} // namespace engine
