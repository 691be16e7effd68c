#pragma once
// A cheerleader at the side of the court: idles with pompoms, dances when told (the
// cheerleader booster places them for a while; the training court keeps a few of its own),
// and cheers the user's baskets.
#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"
#include "game/core/EventSystemManager.h"

#include <glm/vec3.hpp>

namespace engine {
class Animator;
}

namespace game {

class CheerleaderController : public engine::Behaviour {
public:
    static const int Idle;
    static const int Dance;
    static const int Cheer; // a short jump with pompoms up, after a basket of the user
    static const int Sad;   // shoulders drop after a miss

    engine::Animator* m_animator = nullptr;

    // Seconds from the user's release to the reaction: about when the ball reaches the ring.
    float m_reactionDelay = 0.9f;
    static constexpr float REACTION_LENGTH = 1.2f; // seconds of the cheer and sad clips

    bool IsDancing() const { return _dancing; }

    // Places the cheerleader at position facing the user player, dances, and destroys the
    // object after lifeTime seconds.
    void InitCheerleader(float lifeTime, const glm::vec3& position);
    void CheerleaderIdleAnim();
    void CheerleaderDanceAnim();
    void CheerleaderCheerAnim();
    void CheerleaderSadAnim();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void FaceUserPlayer();
    void SetOnly(int trigger);
    void OnPlayerShoot(EventArguments& args);

    engine::Tween _lifeTimeTween;
    engine::Tween _reactionTween;
    bool _dancing = false;
    EventObserver _shootObserver;
};

} // namespace game
