#pragma once
// data/zones.json: the coach's schedule of shooting zones, in order, and the look of the zone
// progress bar.
#include "game/shooting/ShootZone.h"

#include <glm/glm.hpp>
#include <vector>

namespace game {

struct ProgressBarLook {
    glm::vec2 anchoredPosition{0.0f, -170.0f}; // from the top centre of the screen
    glm::vec2 size{860.0f, 120.0f};
    glm::vec4 panelColor{0.08f, 0.12f, 0.22f, 0.78f};
    glm::vec4 trackColor{0.0f, 0.0f, 0.0f, 0.35f};
    glm::vec4 fillColor{1.0f, 0.62f, 0.12f, 1.0f};
    glm::vec4 currentBadgeColor{1.0f, 0.55f, 0.1f, 1.0f};
    glm::vec4 targetBadgeColor{0.25f, 0.6f, 1.0f, 1.0f};
    glm::vec4 textColor{1.0f};
    float badgeWidth = 190.0f;
    float fillInset = 8.0f; // the fill's margin inside its track
};

struct ZonesAsset {
    std::vector<ShootZone> shootZones;
    ProgressBarLook progressBar;
};

void Read(const engine::JsonNode& node, ProgressBarLook& look);
// Fewer than two zones is a data error: matches are played from the second one.
void Read(const engine::JsonNode& node, ZonesAsset& asset);

} // namespace game
