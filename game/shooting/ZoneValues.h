#pragma once
// What the meter and the statistics read from the current shooting zone, in one place so
// they keep working (with playable defaults) when no zone manager is in the scene.
#include "engine/tween/AnimationCurve.h"

namespace game {

struct ZoneMeterValues {
    float accuracyEffect = 1.0f;
    float greenHeight = 0.1f;
    float orangePosY = 0.5f;
    float shootDuration = 1.1f;
    int pointPerShoot = 3;
    // A plain arc: up 1.2 m over the straight line at mid-flight.
    engine::AnimationCurve ballYCurve{{{0.0f, 0.0f, 4.8f, 4.8f}, {0.5f, 1.2f, 0.0f, 0.0f}, {1.0f, 0.0f, -4.8f, -4.8f}}};
};

// The shooting-zone manager's current zone, or the defaults above without one.
ZoneMeterValues CurrentZoneValues();

} // namespace game
