#pragma once
// The boosters' tuning (data/boosters.json): the accuracy and stamina boosts, the second
// chance's needle and its time. The rewards content reads it; the fuzz harness reads it the
// same way.
#include "engine/storage/JsonAsset.h"

#include <string>
#include <vector>

namespace game {

struct AccuracyBoostDef {
    std::string name;
    float lifeTime = 10.0f;
    float orangeMultiplier = 1.5f;
    float greenMultiplier = 1.0f;
    std::vector<std::string> cheerleaders;
    int buttonId = 1;
};

struct StaminaBoostDef {
    std::string name;
    float lifeTime = 10.0f;
    int buttonId = 2;
};

struct NeedleDef {
    float leftEnd = 45.0f;
    float rightEnd = -45.0f;
    float speed = 1.0f;
};

struct BoostersAsset {
    AccuracyBoostDef accuracy;
    StaminaBoostDef stamina;
    NeedleDef needle;
    float secondChanceDuration = 5.0f;
};

void Read(const engine::JsonNode& node, BoostersAsset& out);

} // namespace game
