#pragma once
// What both boosts share: the lifetime on game time with the booster-time marker and its cover
// running down, the user player they work on, and the meter's layout once a boost is over.
#include "engine/tween/Tween.h"

#include <functional>

namespace engine {
class Behaviour;
class GameObject;
class Image;
} // namespace engine

namespace game {

class UserPlayer;

// Kills `timer`, then runs a new one of `seconds`: the cover's fill goes 1 → 0, `onEnd` at the end.
void StartBoosterTimer(engine::Behaviour& owner, engine::Tween& timer, float seconds, engine::Image* cover,
                       std::function<void()> onEnd);
void SetBoosterMarker(engine::GameObject* marker, engine::Image* cover, bool shown);
UserPlayer* BoostedUser(); // the registered user player; null between levels
// The meter's bands from the zone and the user's accuracy again.
void ResetMeterLayout(UserPlayer* user);

} // namespace game
