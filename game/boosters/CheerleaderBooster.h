#pragma once
// The accuracy boost: three cheerleaders dance beside the court and the meter's orange band
// grows, its green band covering the whole meter, until the lifetime is over.
#include "engine/tween/Tween.h"
#include "game/economy/Booster.h"

#include <string>
#include <vector>

namespace game {

class CheerleaderBooster : public Booster {
public:
    std::vector<std::string> m_cheerleaders; // object templates; the first three are used
    float m_orangeMultiplier = 1.5f;
    float m_greenMultiplier = 1.0f; // kept with the asset; no operation reads it

    void GetBoost() override;
    void OnDisable() override;

private:
    void CallCheerleaders();
    void EndBoost();

    engine::Tween _lifetimeTween;
    float _greenHeight = 0.0f; // the meter's green height before the boost
};

} // namespace game
