#pragma once
// Builds the scene that lives for the whole run (managers, state machine, input) and
// registers the object templates the level clones are made of.
#include "engine/core/Runtime.h"
#include "game/content/GameData.h"

namespace game {

class GameScene {
public:
    // The runtime systems the game runs on, in the order they run at each point of the
    // frame: animators after the Updates, physics-time tweens before the physics step.
    // The window adds the renderer on top.
    static void AddSystems(engine::Runtime& runtime);
    static void RegisterTemplates(engine::Runtime& runtime, const GameData& data);
    // Everything is created inside one build scope, as a scene load: all Awake/OnEnable
    // first, then Start on the first frame (where the game manager enters the training intro).
    static void Build(engine::Runtime& runtime, const GameData& data);
};

} // namespace game
