#pragma once
// A cheerleader called to the court by the accuracy boost: she faces the user player, dances,
// and leaves (her object is destroyed) when the boost's lifetime is over.
#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"

#include <glm/vec3.hpp>

namespace engine {
class Animator;
}

namespace game {

class CheerleaderController : public engine::Behaviour {
public:
    static const int Idle;
    static const int Dance;

    engine::Animator* m_animator = nullptr;

    bool IsDancing() const { return _dancing; }

    // Places the cheerleader at position facing the user player, dances, and destroys the
    // object after lifeTime seconds.
    void InitCheerleader(float lifeTime, const glm::vec3& position);
    void CheerleaderIdleAnim();
    void CheerleaderDanceAnim();

    void Awake() override;
    void OnDisable() override;

private:
    void FaceUserPlayer();
    void SetOnly(int trigger);

    engine::Tween _lifeTimeTween;
    bool _dancing = false;
};

} // namespace game
