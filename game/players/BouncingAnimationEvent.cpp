/*
 * Picks one of three bounce sounds at random for each floor contact, never the same twice running.
 */
#include "game/players/BouncingAnimationEvent.h"

#include "engine/core/GameObject.h"
#include "game/shooting/UserPlayer.h"
#include "game/ui/SoundManager.h"

namespace game {

void BouncingAnimationEvent::Awake() {
    _isPlayer = GetGameObject().GetComponentInParent<UserPlayer>() != nullptr;
    _rand = 6759192u;
}

uint32_t BouncingAnimationEvent::NextRandom() {
    const uint32_t drawn = _rand;
    // Xorshift step: a state of zero would stay zero, so the seed must not be.
    _rand ^= _rand << 13;
    _rand ^= _rand >> 17;
    _rand ^= _rand << 5;
    return drawn;
}

int BouncingAnimationEvent::PlayBounce() {
    if (!_isPlayer) return 0;
    int candidate = BOUNCE_SOFT;
    // The first call always draws, as 0 is no bounce.
    while (candidate == _lastBounce)
        candidate = BOUNCE_SOFT + static_cast<int>((3ull * NextRandom()) >> 32);
    _lastBounce = candidate;
    if (SoundManager* sound = SoundManager::Instance) sound->PlaySound(static_cast<AudioType>(candidate));
    return candidate;
}

} // namespace game
