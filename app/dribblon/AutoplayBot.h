#pragma once
// --autoplay: a bot that plays training like a decent human. It holds, watches the marker
// and lets go once the marker sits in the band it aims for, a few frames late at random;
// it pauses between shots and rests when stamina runs low. It drives the same pointer a
// player does, from the runtime's frame-start hook. Between shots it taps an upgrade button
// when it can pay for a level: the cheapest line first.
#include "engine/core/Random.h"

#include <cstdint>

namespace engine {
class Runtime;
}

namespace app {

class AutoplayBot {
public:
    explicit AutoplayBot(uint64_t seed) : _random(seed ^ 0xA070B07ULL) {}
    void Attach(engine::Runtime& runtime);
    void OnFrameStart(engine::Runtime& runtime);

    int Shots() const { return _shots; }

private:
    enum class Phase { Waiting, Holding, Releasing, Tapping };
    void Press(engine::Runtime& runtime);
    void Release(engine::Runtime& runtime);
    void PlanShot();
    bool TapCheapestUpgrade(engine::Runtime& runtime);

    engine::Random _random;
    Phase _phase = Phase::Waiting;
    float _waitSeconds = 1.0f;    // before the next press
    int _releaseLagFrames = 0;    // reaction time once the marker is in the aimed band
    float _heldSeconds = 0.0f;
    bool _aimPerfect = true;
    bool _resting = false;
    int _shots = 0;
    float _shopSeconds = 0.0f; // before the next look at the upgrade buttons
};

} // namespace app
