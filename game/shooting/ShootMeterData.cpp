/*
 * Keeps the meter's bands, marker and trigger volumes in step. Heights are written to the
 * rectangles' size and positions to their anchored position, and the setters for height and pivot
 * end in MatchColliders so that the volumes follow. Values are clamped here, so callers may pass
 * numbers outside the range. Green is limited by orange, which makes the order of calls matter.
 * Null images are tolerated: getters return 0 and setters skip them.
 */
#include "game/shooting/ShootMeterData.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/shooting/SizeDeltaToColliderMatcher.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace game {

namespace {
engine::RectTransform* RectOf(engine::Image* image) {
    return image ? &engine::RectTransform::Of(image->GetGameObject()) : nullptr;
}
} // namespace

float ShootMeterData::OrangeHeight() const {
    engine::RectTransform* rect = RectOf(m_orangeImage);
    return rect ? rect->SizeDelta().y : 0.0f;
}

void ShootMeterData::SetOrangeHeight(float value) {
    if (engine::RectTransform* rect = RectOf(m_orangeImage))
        rect->SetSizeDelta({rect->SizeDelta().x, std::clamp(value, 0.0f, 1.0f)});
    MatchColliders();
}

float ShootMeterData::GreenHeight() const {
    engine::RectTransform* rect = RectOf(m_greenImage);
    return rect ? rect->SizeDelta().y : 0.0f;
}

void ShootMeterData::SetGreenHeight(float value) {
    // The limit is the orange height at the time of this call, so set orange first: with orange at
    // 0.3 a request for 0.5 gives 0.3.
    if (engine::RectTransform* rect = RectOf(m_greenImage))
        rect->SetSizeDelta({rect->SizeDelta().x, std::clamp(value, 0.0f, OrangeHeight())});
    MatchColliders();
}

float ShootMeterData::OrangeScaleY() const {
    return m_orangeImage ? m_orangeImage->GetTransform().LocalScale().y : 0.0f;
}

void ShootMeterData::SetOrangeScaleY(float value) {
    if (!m_orangeImage) return;
    engine::Transform& t = m_orangeImage->GetTransform();
    glm::vec3 scale = t.LocalScale();
    scale.y = std::clamp(value, 0.0f, 1.0f);
    t.SetLocalScale(scale);
}

void ShootMeterData::SetOrangePosY(float value) {
    // With the pivot at the centre, the anchored position below places the middle of the band: 0
    // gives -0.25, 0.5 gives 0 and 1 gives 0.25.
    SetOrangePivot(OrangePivot::Mid);
    if (engine::RectTransform* rect = RectOf(m_orangeImage)) {
        const float v = std::clamp(value, 0.0f, 1.0f);
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, -0.25f + 0.5f * v});
    }
}

float ShootMeterData::WhiteFillAmount() const { return m_whiteImage ? m_whiteImage->FillAmount() : 0.0f; }

void ShootMeterData::SetWhiteFillAmount(float value) {
    const float fill = std::clamp(value, 0.0f, 1.0f);
    if (m_whiteImage) m_whiteImage->SetFillAmount(fill);
    // The marker's travel is 1 unit long, so the fill doubles as its height: 0.6 puts it at y =
    // 0.6.
    if (m_whiteRectTransform) m_whiteRectTransform->SetAnchoredPosition({m_whiteRectTransform->AnchoredPosition().x, fill});
}

void ShootMeterData::SetOrangePivot(OrangePivot pivot) {
    glm::vec2 value;
    switch (pivot) {
    case OrangePivot::Top: value = {0.5f, 1.0f}; break;
    case OrangePivot::Mid: value = {0.5f, 0.5f}; break;
    // Thrown before the band is touched, so a bad value leaves the layout as it was.
    default: throw std::out_of_range("OrangePivot " + std::to_string(static_cast<int>(pivot)));
    }
    if (engine::RectTransform* rect = RectOf(m_orangeImage)) rect->SetPivotKeepingPosition(value);
    MatchColliders(); // the box is centred on the rectangle, which the pivot moved against
}

void ShootMeterData::MatchColliders() {
    // The green band hangs off the orange one's centre: place it before measuring.
    if (engine::RectTransform* green = RectOf(m_greenImage)) green->Apply();
    if (m_orangeMatcher) m_orangeMatcher->Match();
    if (m_greenMatcher) m_greenMatcher->Match();
}

} // namespace game
