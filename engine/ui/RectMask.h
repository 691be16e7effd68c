#pragma once
// Clips the drawing and the touches of its children to its own rectangle (the viewport of a
// scrolling list). Axis-aligned in canvas space: a rotated mask clips to its bounding box.
#include "engine/core/Component.h"

namespace engine {

class RectMask : public Component {};

} // namespace engine
