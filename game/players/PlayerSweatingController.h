#pragma once
// Sweat drops on a tired player: the particle starts once the exhaustion time passes the
// sweat threshold, its rate grows up to 60 per second at full exhaustion, and it stops when
// rest brings the time back to the threshold. The exhaustion controller calls every
// operation; the user player hides its slow-down text on SweatingEnd.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class Player;
class PlayerExhaustStats;

class PlayerSweatingController : public engine::Behaviour {
public:
    static constexpr float MAX_SWEAT_RATE = 60.0f; // particles per second at full exhaustion

    engine::ParticleSystem* m_exhaustParticle = nullptr;

    engine::Event<> SweatingStarted;
    engine::Event<> SweatingEnd;

    bool IsStartSweating() const { return _isStartSweating; }

    void SweatPlayerIfThresholdPassed();
    void StopSweatingAfterRest();
    void StartSweat();
    void StopSweat();
    void SetSweatingParticleAmount();
    // The owning player's exhaustion record; null while the player has none.
    PlayerExhaustStats* GetExhaustStats() const;

    void Awake() override;

private:
    bool _isStartSweating = false;
    Player* _player = nullptr;
};

} // namespace game
