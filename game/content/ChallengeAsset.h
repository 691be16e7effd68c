#pragma once
// The zone challenge's series (data/challenge.json): its court paint, its ball and its zones
// in order. The challenge content reads it; the fuzz harness reads it the same way.
#include "engine/storage/JsonAsset.h"
#include "game/core/Court.h"
#include "game/flow/KorvanChallengeState.h"

#include <string>
#include <vector>

namespace game {

struct ChallengeAsset {
    static constexpr size_t MAX_ZONES = 7; // the over screen has a label for each

    CourtMaterial court;
    std::string moneyBall; // object template of the thrown ball
    std::vector<KorvanZone> zones;
};

void Read(const engine::JsonNode& node, KorvanZone& zone);
void Read(const engine::JsonNode& node, ChallengeAsset& asset);

} // namespace game
