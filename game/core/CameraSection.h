#pragma once
// A view of the game: where the main camera sits under its holder and how it gets there.
// Each shooting spot has one, the versus screen has one.
#include "engine/tween/Ease.h"
#include "game/core/DataHolder.h"

#include <string>

namespace game {

// position: target local position of the camera; euler: target Euler angles (world space).
// The inherited prefab and scale are not used.
struct CameraDataHolder : DataHolder {
    float duration = 0.0f; // seconds; 0 jumps
    engine::Ease movementType = engine::Ease::InOutSine;
    engine::Ease rotationType = engine::Ease::InOutSine;
};

struct CameraSection {
    std::string name;
    CameraDataHolder cameraDataHolder;
};

// Eases are stored by name ("InOutSine"); an unknown name is a data error.
void Read(const engine::JsonNode& node, CameraDataHolder& holder);
void Read(const engine::JsonNode& node, CameraSection& section);

} // namespace game
