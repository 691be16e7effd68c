/*
 * Reads the challenge's court colours, money ball and list of zones from JSON, with each zone
 * filled by its own overload. The number of zones must lie between one and MAX_ZONES.
 */
#include "game/content/ChallengeAsset.h"

#include <string>

namespace game {

void Read(const engine::JsonNode& node, KorvanZone& zone) {
    engine::Field(node, "zone", zone.m_zoneIndex);
    engine::Field(node, "subZone", zone.m_subZoneIndex);
    engine::Field(node, "ballMovementDuration", zone.m_ballMovementDuration);
    if (zone.m_ballMovementDuration <= 0.0f) node.Member("ballMovementDuration").Fail("expected above 0");
    engine::Field(node, "shootBar", zone.m_shootBarProperties);
    // A zone without a colour becomes opaque white.
    engine::ColorField(node, "color", zone.m_zoneColor, glm::vec4(1.0f));
}

void Read(const engine::JsonNode& node, ChallengeAsset& asset) {
    // The court has no overload of its own, so its two colours are read from the child node
    // directly.
    const engine::JsonNode court = node.Member("court");
    engine::ColorField(court, "floor", asset.court.floor);
    engine::ColorField(court, "key", asset.court.key);
    engine::Field(node, "moneyBall", asset.moneyBall);
    engine::Field(node, "zones", asset.zones);
    if (asset.zones.empty()) node.Member("zones").Fail("expected at least one zone");
    if (asset.zones.size() > ChallengeAsset::MAX_ZONES)
        node.Member("zones").Fail("at most " + std::to_string(ChallengeAsset::MAX_ZONES) + " (the over screen's labels)");
}

} // namespace game
