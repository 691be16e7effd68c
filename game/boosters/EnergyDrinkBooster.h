#pragma once
// The stamina boost: the user player stops tiring until the lifetime is over.
#include "engine/tween/Tween.h"
#include "game/economy/Booster.h"

#include <functional>

namespace engine {
class GameObject;
class Image;
} // namespace engine

namespace game {

class EnergyDrinkBooster : public Booster {
public:
    static constexpr float MUSCLE_DELAY = 0.3f; // real seconds

    float m_lifeTime = 10.0f; // seconds of game time; the remote value replaces it
    engine::GameObject* m_boosterTime = nullptr; // the stamina line's booster-time marker
    engine::Image* m_boosterCover = nullptr;
    std::function<void()> m_showButton;
    std::function<void()> m_hideButton;

    void GetBoost() override;
    void ShowBoosterButton() override;
    void HideBoosterButton() override;
    void OnDisable() override;

private:
    void SetEndlessStamina();
    void EndBoost();

    engine::Tween _lifetimeTween;
    engine::Tween _muscleCall;
    float _tireSpeed = 0.0f;       // remembered while the boost runs
    float _exhaustPerShoot = 0.0f; // the record's own amount, before the owned yields scale it
};

} // namespace game
