#pragma once
// The shoot meter's geometry: the orange (scoring) and green (perfect) bands and the white
// marker, in canvas units where the marker's travel from bottom to top is 1. Every change of
// a band's height also resizes its trigger volume.
#include "engine/core/Behaviour.h"

#include <cstdint>

namespace engine {
class Image;
class RectTransform;
} // namespace engine

namespace game {

class SizeDeltaToColliderMatcher;

enum class OrangePivot : int32_t {
    Top = 0, // middle of the top edge
    Mid = 1, // centre
};

class ShootMeterData : public engine::Behaviour {
public:
    engine::Image* m_orangeImage = nullptr;
    engine::Image* m_greenImage = nullptr;
    engine::Image* m_whiteImage = nullptr; // filled; its fill amount is the marker position
    SizeDeltaToColliderMatcher* m_orangeMatcher = nullptr;
    SizeDeltaToColliderMatcher* m_greenMatcher = nullptr;
    engine::RectTransform* m_whiteRectTransform = nullptr;

    float OrangeHeight() const;
    void SetOrangeHeight(float value);   // clamped to [0, 1], about the current pivot
    float GreenHeight() const;
    void SetGreenHeight(float value);    // clamped to [0, OrangeHeight]
    float OrangeScaleY() const;
    void SetOrangeScaleY(float value);   // clamped to [0, 1]
    void SetOrangePosY(float value);     // centre at Lerp(-0.25, 0.25, value); pivot becomes Mid
    float WhiteFillAmount() const;
    void SetWhiteFillAmount(float value); // fill and marker, clamped to [0, 1]
    // Moves the pivot without moving the band; an unknown value throws std::out_of_range.
    void SetOrangePivot(OrangePivot pivot);

    void MatchColliders();
};

} // namespace game
