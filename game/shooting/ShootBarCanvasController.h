#pragma once
// Shows, fills, fades and hides the shoot meter's world-space canvas.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class ShineEffect;
class ShootBarInteractor;
class ShootMeterData;
class ShootMeterFeedbacks;

class ShootBarCanvasController : public engine::Behaviour {
public:
    ShineEffect* m_shineEffect = nullptr;
    ShootBarInteractor* m_shootBarInteractor = nullptr;
    ShootMeterFeedbacks* m_shootMeterFeedbacks = nullptr;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    ShootBarInteractor* GetBarInteractor() const { return m_shootBarInteractor; }
    ShootMeterData* GetBarData() const { return _shootMeterData; }
    ShootMeterFeedbacks* GetShootMeterFeedbacks() const { return m_shootMeterFeedbacks; }

    // Adds to the fill; a full bar starts again from 0 first.
    void IncreaseBarAmount(float amount);
    void ResetBar();
    void ShowBar();
    void HideBar();        // fades out over 0.2 s
    void HideBarInstant();
    void ShowPerfectEffect();

    float Alpha() const;

private:
    engine::Tween _canvasAlphaTween;
    engine::CanvasGroup* _canvasGroup = nullptr;
    ShootMeterData* _shootMeterData = nullptr;
    engine::Connection _zoneChanged;
};

} // namespace game
