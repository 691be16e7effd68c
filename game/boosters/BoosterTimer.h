#pragma once
// The lifetime of a boost on game time, with the booster-time marker and its cover running down.
#include "engine/tween/Tween.h"

#include <functional>

namespace engine {
class Behaviour;
class GameObject;
class Image;
} // namespace engine

namespace game {

// Kills `timer`, then runs a new one of `seconds`: the cover's fill goes 1 → 0, `onEnd` at the end.
void StartBoosterTimer(engine::Behaviour& owner, engine::Tween& timer, float seconds, engine::Image* cover,
                       std::function<void()> onEnd);
void SetBoosterMarker(engine::GameObject* marker, engine::Image* cover, bool shown);

} // namespace game
