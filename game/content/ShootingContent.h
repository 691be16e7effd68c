#pragma once
// What the shooting part of the game adds to the scene: its object templates (the user
// player with its meter and stamina bar), and the objects that live for the whole run.
#include "engine/core/Runtime.h"
#include "game/content/GameData.h"

namespace engine {
class PhysicsWorld;
}

namespace game {

inline constexpr const char* USER_PLAYER_TEMPLATE = "UserPlayer";
// The meter's trigger volumes only meet each other, never balls, players or the court.
inline constexpr int SHOOT_METER_LAYER = 29;

void RegisterShootingTemplates(engine::Runtime& runtime, const GameData& data);
void BuildShootingScene(engine::Runtime& runtime, const GameData& data);
void IsolateShootMeterLayer(engine::PhysicsWorld& world);

} // namespace game
