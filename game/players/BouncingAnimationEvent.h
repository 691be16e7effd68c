#pragma once
// Receives the dribble animation's floor contacts and plays alternating bounce sounds for
// the user's character.
#include "engine/core/Component.h"

#include <cstdint>

namespace game {

class BouncingAnimationEvent : public engine::Component {
public:
    // Sound values of the three bounces (the sound manager's audio types).
    static constexpr int BOUNCE_SOFT = 3;
    static constexpr int BOUNCE_MID = 4;
    static constexpr int BOUNCE_HEAVY = 5;

    void Awake() override;
    // Returns the bounce played, or 0 for a character that is not the user's.
    int PlayBounce();
    uint32_t NextRandom();

private:
    int _lastBounce = 0;
    bool _isPlayer = false;
    uint32_t _rand = 6759192u;
};

} // namespace game
