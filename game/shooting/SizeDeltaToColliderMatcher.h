#pragma once
// Keeps a band's trigger box as tall as the band's rectangle (and centred on it, whatever the
// rectangle's pivot), since resizing a rectangle does not touch its collider.
#include "engine/core/Behaviour.h"

namespace engine {
class BoxCollider;
class RectTransform;
} // namespace engine

namespace game {

class SizeDeltaToColliderMatcher : public engine::Behaviour {
public:
    engine::BoxCollider* ColliderToExtend = nullptr;
    engine::RectTransform* ReferenceRect = nullptr;

    void Match();
};

} // namespace game
