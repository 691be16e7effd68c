/*
 * Ties the sweat particle to the exhaustion time through one flag: StartSweat sets it,
 * SetSweatingParticleAmount works only while it is set, and StopSweat clears it. The flag and the
 * events work without a particle too.
 */
#include "game/players/PlayerSweatingController.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/players/PlayerStats.h"
#include "game/shooting/Player.h"

#include <algorithm>

namespace game {

void PlayerSweatingController::Awake() { _player = GetGameObject().GetComponentInParent<Player>(); }

PlayerExhaustStats* PlayerSweatingController::GetExhaustStats() const {
    if (_player && _player->PlayerStats) return &_player->PlayerStats->GetPlayerExhaustStats();
    auto* stats = GetGameObject().GetComponentInParent<PlayerStats>();
    return stats ? &stats->GetPlayerExhaustStats() : nullptr;
}

void PlayerSweatingController::SweatPlayerIfThresholdPassed() {
    const PlayerExhaustStats* e = GetExhaustStats();
    if (!e || _isStartSweating) return;
    // Strictly above, while the stop check uses <=, so a time exactly on the threshold counts as
    // dry and a maximum of 0 never starts the sweat.
    if (e->CurrentExhaustionTime > e->SweatParticleStartTime()) StartSweat();
}

void PlayerSweatingController::StartSweat() {
    if (m_exhaustParticle) m_exhaustParticle->Play();
    _isStartSweating = true;
    SweatingStarted.Invoke();
}

void PlayerSweatingController::SetSweatingParticleAmount() {
    const PlayerExhaustStats* e = GetExhaustStats();
    if (!e || !_isStartSweating || !m_exhaustParticle) return;
    const float start = e->SweatParticleStartTime();
    const float span = e->MaxExhaustionTime - start;
    // With a maximum of 24 and the threshold at 0.5, sweat spans 12 to 24; a time of 18 gives t =
    // 0.5, or 30 drops per second.
    const float t = span > 0.0f ? std::clamp((e->CurrentExhaustionTime - start) / span, 0.0f, 1.0f) : 1.0f;
    m_exhaustParticle->SetRateOverTime(MAX_SWEAT_RATE * t);
}

void PlayerSweatingController::StopSweatingAfterRest() {
    const PlayerExhaustStats* e = GetExhaustStats();
    if (!e || !_isStartSweating) return;
    if (e->CurrentExhaustionTime <= e->SweatParticleStartTime()) StopSweat();
}

void PlayerSweatingController::StopSweat() {
    if (m_exhaustParticle) m_exhaustParticle->Stop();
    _isStartSweating = false;
    // Fires even when no sweat was running, as ResetExhaust calls this without a check, so
    // listeners must accept an end without a start.
    SweatingEnd.Invoke();
}

} // namespace game
