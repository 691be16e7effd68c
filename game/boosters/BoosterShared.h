#pragma once
// What both boosts share: the lifetime on game time with the booster-time marker and its cover
// running down, the user player they work on, and the meter's layout once a boost is over.
#include "engine/tween/Tween.h"

#include <functional>

namespace engine {
class Behaviour;
} // namespace engine

namespace game {

class UpgraderBase;
class UserPlayer;

// Kills `timer`, then runs a new one of `seconds`: the line's booster cover goes 1 → 0, `onEnd`
// at the end. The line is asked for each time (the upgrade screen may be gone at shutdown).
void StartBoosterTimer(engine::Behaviour& owner, engine::Tween& timer, float seconds,
                       std::function<UpgraderBase*()> line, std::function<void()> onEnd);
void SetBoosterMarker(UpgraderBase* line, bool shown);
UserPlayer* BoostedUser(); // the registered user player; null between levels
// The meter's bands from the zone and the user's accuracy again.
void ResetMeterLayout(UserPlayer* user);

} // namespace game
