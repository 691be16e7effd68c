#pragma once
// The match button swells once the user is strong enough to win against the opponent.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace game {

class ButtonAnimator;

class MatchButtonAnimator : public engine::Behaviour {
public:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void SwellAnim();

private:
    ButtonAnimator* _buttonAnimator = nullptr;
    unsigned long long _onUpgraded = 0;
    unsigned long long _onLevelStart = 0;
};

} // namespace game
