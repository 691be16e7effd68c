#pragma once
// What the zones part of the game adds to the scene: the main camera rig, the camera manager,
// the shooting-zone manager with the schedule of data/zones.json, and the zone progress bar.
#include "engine/core/Runtime.h"
#include "game/content/GameData.h"
#include "game/shooting/ZonesAsset.h"

namespace game {

class ProgressBarUiController;

// Loads data/zones.json (a malformed file throws engine::DataError) and registers the main
// camera rig as the "MainCamera" template, replacing the plain prefab of the same name.
void RegisterZonesTemplates(engine::Runtime& runtime, const GameData& data);
void BuildZonesScene(engine::Runtime& runtime, const GameData& data);

// The zones asset as loaded by RegisterZonesTemplates (empty before).
const ZonesAsset& LoadedZones();

// The progress bar canvas, hidden, as a scene root. Tests build it on its own.
ProgressBarUiController& BuildZoneProgressBar(engine::Scene& scene, const ProgressBarLook& look);

} // namespace game
