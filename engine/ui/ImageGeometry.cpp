/*
 * Turns an image description into a triangle list: BuildImageGeometry may first shrink the
 * rectangle to the sprite's aspect, then picks a layout by type. Rectangular pieces go through
 * PushQuad, while the radial fill fans its own triangles from the centre. Positions are carried
 * alongside picture coordinates from 0 to 1, and Uv turns those into atlas coordinates only when a
 * vertex is made. Output is appended to the vector, so a caller reusing it has to empty it first.
 */
#include "engine/ui/ImageGeometry.h"

#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Texture coordinate at t (0..1 from the bottom-left of the picture).
glm::vec2 Uv(const Sprite* sprite, glm::vec2 t) { return sprite ? sprite->UvAt(t) : t; }

// Emits bl-br-tr and bl-tr-tl, both counter-clockwise with y up. The t corners are matched to the
// position corners, so a cropped quad needs both cropped by the same share.
void PushQuad(std::vector<UiVertex>& out, glm::vec2 min, glm::vec2 max, glm::vec2 tMin, glm::vec2 tMax,
              const Sprite* sprite, const glm::vec4& colour) {
    // Empty cells are normal input here: a nine-slice side with no border gives a zero-width
    // column, and a fill of 0 gives a zero-length quad.
    if (max.x - min.x <= 0.0f || max.y - min.y <= 0.0f) return;
    const UiVertex bl{{min.x, min.y, 0}, Uv(sprite, tMin), colour};
    const UiVertex br{{max.x, min.y, 0}, Uv(sprite, {tMax.x, tMin.y}), colour};
    const UiVertex tr{{max.x, max.y, 0}, Uv(sprite, tMax), colour};
    const UiVertex tl{{min.x, max.y, 0}, Uv(sprite, {tMin.x, tMax.y}), colour};
    out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

// Needs a non-null sprite, which the caller checks. Borders are packed as x left, y bottom, z
// right, w top.
void BuildSliced(const ImageGeometryInput& in, std::vector<UiVertex>& out) {
    const Sprite& s = *in.sprite;
    const glm::vec2 pictureSize = glm::vec2(s.pixelSize);
    // Borders in canvas units; when the rect is smaller than both borders, shrink them
    // together so the corners never overlap.
    glm::vec4 border = s.border / std::max(in.pixelsPerUnit, 1e-4f);
    const glm::vec2 rectSize = in.rect.size;
    const float sumX = border.x + border.z;
    const float sumY = border.y + border.w;
    // Borders of 30 and 10 in a rectangle 20 wide give k = 0.5, so they become 15 and 5 and the
    // middle column has no width left. The test for a positive sum keeps the division away from
    // zero.
    if (sumX > rectSize.x && sumX > 0) {
        const float k = rectSize.x / sumX;
        border.x *= k;
        border.z *= k;
    }
    if (sumY > rectSize.y && sumY > 0) {
        const float k = rectSize.y / sumY;
        border.y *= k;
        border.w *= k;
    }
    const float xs[4] = {in.rect.min.x, in.rect.min.x + border.x, in.rect.Max().x - border.z, in.rect.Max().x};
    const float ys[4] = {in.rect.min.y, in.rect.min.y + border.y, in.rect.Max().y - border.w, in.rect.Max().y};
    // Texture cuts use the sprite's own border, not the scaled one, so a shrunken corner still
    // shows its whole artwork. A border of 8 in a picture 32 wide cuts at u = 0.25.
    const float us[4] = {0.0f, s.border.x / pictureSize.x, 1.0f - s.border.z / pictureSize.x, 1.0f};
    const float vs[4] = {0.0f, s.border.y / pictureSize.y, 1.0f - s.border.w / pictureSize.y, 1.0f};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            PushQuad(out, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, in.sprite,
                     in.colour);
        }
    }
}

// Point on the boundary of the square [-1,1]^2 in direction angle (radians, 0 = +x, CCW).
glm::vec2 SquareBoundary(float angle) {
    const glm::vec2 d{std::cos(angle), std::sin(angle)};
    // The larger component is at least about 0.707 for a unit vector, so the division is well
    // defined. At 45 degrees both components become 1, the corner itself.
    const float m = std::max(std::abs(d.x), std::abs(d.y));
    return d / m;
}

void BuildRadial(const ImageGeometryInput& in, const Rect& r, std::vector<UiVertex>& out) {
    const float fill = std::clamp(in.fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f) return;
    // A full circle needs no fan; one quad covers the same area with two triangles.
    if (fill >= 1.0f) {
        PushQuad(out, r.min, r.Max(), {0, 0}, {1, 1}, in.sprite, in.colour);
        return;
    }
    constexpr float PI = 3.14159265358979f;
    static constexpr float originAngles[4] = {-PI / 2, 0.0f, PI / 2, PI}; // bottom, right, top, left
    const float start = originAngles[std::clamp(in.fillOrigin, 0, 3)];
    // Angles grow counter-clockwise, so a clockwise fill sweeps negatively. A clockwise quarter
    // from the bottom runs from -90 to -180 degrees, ending at the left.
    const float sweep = fill * 2.0f * PI * (in.fillClockwise ? -1.0f : 1.0f);
    const float end = start + sweep;

    // The boundary polygon in normalised square space: the start point, every square corner
    // the sweep passes, then the end point. Fanned from the centre.
    std::vector<glm::vec2> boundary;
    boundary.push_back(SquareBoundary(start));
    const float step = PI / 2;
    // The direction decides how k is rounded, so that it names the first corner strictly past the
    // start. Clockwise from -90 degrees, (-90 - 45) / 90 = -1.5 rounds up to -1 and steps to -2,
    // which is the corner at -135.
    const float dir = sweep < 0 ? -1.0f : 1.0f;
    // Corners sit at 45 + k * 90 degrees.
    float k = dir > 0 ? std::floor((start - PI / 4) / step) + 1 : std::ceil((start - PI / 4) / step) - 1;
    while (true) {
        const float cornerAngle = PI / 4 + k * step;
        // A corner exactly at the end is left out because the end point is added after the loop.
        // For the clockwise quarter, -135 is kept and -225 stops the loop, leaving three boundary
        // points and two triangles.
        if ((dir > 0 && cornerAngle >= end) || (dir < 0 && cornerAngle <= end)) break;
        if (std::abs(cornerAngle - start) > 1e-6f) boundary.push_back(SquareBoundary(cornerAngle));
        k += dir;
    }
    boundary.push_back(SquareBoundary(end));

    auto toVertex = [&](glm::vec2 n) {
        // The same t drives position and texture, so the square is stretched with the rectangle
        // and its corners land on the real corners whatever the aspect.
        const glm::vec2 t = (n + 1.0f) * 0.5f;
        return UiVertex{{r.min.x + t.x * r.size.x, r.min.y + t.y * r.size.y, 0}, Uv(in.sprite, t), in.colour};
    };
    const UiVertex centre = toVertex({0, 0});
    // Triangles follow the sweep, so a clockwise fill winds clockwise, unlike the quads.
    for (size_t i = 0; i + 1 < boundary.size(); ++i) {
        out.push_back(centre);
        out.push_back(toVertex(boundary[i]));
        out.push_back(toVertex(boundary[i + 1]));
    }
}

} // namespace

Rect PreserveAspectRect(const Rect& rect, glm::vec2 pivot, glm::vec2 spriteSize) {
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || rect.size.x <= 0 || rect.size.y <= 0) return rect;
    Rect r = rect;
    const float spriteRatio = spriteSize.x / spriteSize.y;
    const float rectRatio = rect.size.x / rect.size.y;
    // The sprite is relatively wider, so width is kept and height shrinks. A 200x100 sprite in a
    // 100x100 rectangle gets h = 50, and pivot.y = 0.5 moves the bottom up by 25; the other branch
    // does the same sideways.
    if (spriteRatio > rectRatio) {
        const float h = rect.size.x / spriteRatio;
        r.min.y += (rect.size.y - h) * pivot.y;
        r.size.y = h;
    } else {
        const float w = rect.size.y * spriteRatio;
        r.min.x += (rect.size.x - w) * pivot.x;
        r.size.x = w;
    }
    return r;
}

void BuildImageGeometry(const ImageGeometryInput& in, std::vector<UiVertex>& out) {
    Rect r = in.rect;
    if (in.preserveAspect && in.sprite && in.type != ImageType::Sliced) {
        r = PreserveAspectRect(r, in.pivot, glm::vec2(in.sprite->pixelSize));
    }
    switch (in.type) {
    case ImageType::Sliced:
        if (in.sprite && in.sprite->Sliced()) {
            BuildSliced(in, out);
            return;
        }
        PushQuad(out, r.min, r.Max(), {0, 0}, {1, 1}, in.sprite, in.colour);
        return;
    case ImageType::Filled: {
        const float fill = std::clamp(in.fillAmount, 0.0f, 1.0f);
        if (in.fillMethod == FillMethod::Radial360) {
            BuildRadial(in, r, out);
            return;
        }
        const int axis = in.fillMethod == FillMethod::Horizontal ? 0 : 1;
        glm::vec2 min = r.min, max = r.Max(), tMin{0, 0}, tMax{1, 1};
        // Position and texture are cut by the same fraction, so the picture is revealed rather
        // than squeezed. At width 200 and fill 0.25, origin 0 keeps the left 50 units with t from
        // 0 to 0.25; a nonzero origin keeps the right 50 with t from 0.75 to 1.
        if (in.fillOrigin == 0) {
            max[axis] = r.min[axis] + r.size[axis] * fill;
            tMax[axis] = fill;
        } else {
            min[axis] = r.Max()[axis] - r.size[axis] * fill;
            tMin[axis] = 1.0f - fill;
        }
        PushQuad(out, min, max, tMin, tMax, in.sprite, in.colour);
        return;
    }
    case ImageType::Simple:
    default:
        PushQuad(out, r.min, r.Max(), {0, 0}, {1, 1}, in.sprite, in.colour);
        return;
    }
}

} // namespace engine
