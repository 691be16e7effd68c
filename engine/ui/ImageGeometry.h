#pragma once
// Triangles of an image in its own rectangle: simple, nine-slice and filled (horizontal,
// vertical, radial 360) pictures. Pure geometry, used by Image and tested on its own.
#include "engine/render/UiBatch.h"
#include "engine/ui/RectLayout.h"

#include <vector>

namespace engine {

struct Sprite;

enum class ImageType : int {
    Simple = 0,
    Sliced = 1, // nine-slice: the sprite's borders keep their size, the middle stretches
    Filled = 2, // only a fraction (fill amount) of the picture is drawn
};

enum class FillMethod : int {
    Horizontal = 0,
    Vertical = 1,
    Radial360 = 2,
};

// Where the fill starts. Horizontal: Left 0, Right 1. Vertical: Bottom 0, Top 1.
// Radial 360: Bottom 0, Right 1, Top 2, Left 3 (the direction from the centre).
enum class FillOrigin : int {
    LeftOrBottom = 0,
    RightOrTop = 1,
    RadialTop = 2,
    RadialLeft = 3,
};

struct ImageGeometryInput {
    Rect rect;                       // the image's rectangle in its own space
    glm::vec2 pivot{0.5f};           // where a preserved-aspect picture sits inside the rect
    const Sprite* sprite = nullptr;  // nullptr: plain untextured colour
    glm::vec4 colour{1.0f};
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;              // see FillOrigin
    float fillAmount = 1.0f;
    bool fillClockwise = true;       // radial only
    bool preserveAspect = false;     // simple and filled only
    float pixelsPerUnit = 1.0f;      // sprite pixels per canvas unit, for nine-slice borders
};

// Appends a triangle list (3 vertices per triangle) in the rectangle's space, z = 0.
void BuildImageGeometry(const ImageGeometryInput& input, std::vector<UiVertex>& out);

// The rectangle actually covered by a preserved-aspect picture.
Rect PreserveAspectRect(const Rect& rect, glm::vec2 pivot, glm::vec2 spriteSize);

} // namespace engine
