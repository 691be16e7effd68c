#pragma once
// The needle of the won-match screen: it swings between its two ends for ever, and the label
// whose angle range holds the needle gives the reward's multiplier.
#include "engine/core/Behaviour.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace engine {
class RectTransform;
class TextElement;
} // namespace engine

namespace game {

class WinUiMultiplierController : public engine::Behaviour {
public:
    static constexpr float AnimationTime = 0.1f;

    engine::TextElement* Tmp = nullptr;
    glm::vec4 ActiveColor{1.0f, 0.84f, 0.25f, 1.0f};
    glm::vec4 PassiveColor{1.0f, 1.0f, 1.0f, 0.55f};
    float ActiveScale = 1.3f;
    glm::vec2 ActiveSpace{0.0f, 0.0f}; // degrees: the label holds y < angle <= x
    int m_multiplier = 1;

    void Start() override;
    void SetActiveText();
    void DeActiveText();
    bool IsValueInActiveSpace(float value) const { return ActiveSpace.y < value && value <= ActiveSpace.x; }
    int GetMultiplier() const { return m_multiplier; }
    bool IsActive() const { return _isActive; }

private:
    void Animate(float scale, const glm::vec4& color);
    bool _isActive = true; // every label starts active and turns passive when it starts
    engine::Tween _scaleTween, _colorTween;
};

class WinUiMultiplierManager : public engine::Behaviour {
public:
    std::vector<WinUiMultiplierController*> Controllers;

    // The multiplier of the last label whose range holds `value`, 1 when none does.
    int SetValueAndGetMultiplier(float value);
};

class LevelEndMiniGameManager : public engine::Behaviour {
public:
    engine::RectTransform* Indicator = nullptr;
    WinUiMultiplierManager* MultiplierManager = nullptr;
    glm::vec3 LeftEnd{0.0f, 0.0f, 45.0f};
    glm::vec3 RightEnd{0.0f, 0.0f, -45.0f};
    engine::AnimationCurve _curve = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    float _indicatorSpeed = 1.0f; // seconds of one swing from end to end

    void StartMiniGame(std::function<void(int)> updateAction);
    void StopMiniGame();
    void IndicatorReset();
    void IndicatorPlay();
    void IndicatorPause();
    int GetMultiplier();
    // The needle's angle about z in degrees, -180 .. 180.
    float NeedleAngle() const;
    bool IsActive() const { return _isActive; }

    void LateUpdate() override; // after the tweens: the texts show where the needle is now
    void OnDisable() override;

private:
    std::function<void(int)> _updateAction;
    bool _isActive = false;
    bool _firstFrame = false; // the callback starts one frame after the game
    engine::Tween _swing;
};

} // namespace game
