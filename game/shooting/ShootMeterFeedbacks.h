#pragma once
// The meter's extra looks: the perfect flash and the accuracy-booster glow.
#include "engine/core/Behaviour.h"

#include <glm/vec4.hpp>

namespace engine {
class Image;
}

namespace game {

class ShootBarPerfectEffect;

class ShootMeterFeedbacks : public engine::Behaviour {
public:
    ShootBarPerfectEffect* m_shootBarPerfectEffect = nullptr;
    engine::Image* m_whiteGlow = nullptr;
    engine::Image* m_blueCover = nullptr;
    engine::Image* m_grayBg = nullptr; // the bar's background
    glm::vec4 m_bgGrayColor{0.16f, 0.17f, 0.20f, 0.85f};
    glm::vec4 m_bgBlueColor{0.10f, 0.35f, 0.85f, 0.90f};

    void Start() override;
    void SetActiveAccBoostFeedback(bool b);
    ShootBarPerfectEffect* GetPerfectEffect() const { return m_shootBarPerfectEffect; }
};

} // namespace game
