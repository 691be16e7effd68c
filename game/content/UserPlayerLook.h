#pragma once
// How the user's player looks (data/userplayer.json): the figure's colours, and the shoot
// meter and stamina bar that float beside it. Canvas units of both bars are metres.
#include "engine/storage/JsonAsset.h"
#include "engine/tween/Gradient.h"
#include "game/players/FigureBuilder.h"

#include <glm/glm.hpp>

namespace game {

struct ShootMeterLook {
    glm::vec3 offset{0.72f, 1.25f, 0.0f}; // from the player's feet
    float barWidth = 0.16f;
    float orangeHeight = 0.5f; // the bands before the player's statistics set them
    float greenHeight = 0.1f;
    glm::vec2 markerSize{0.26f, 0.035f};
    float markerProbe = 0.004f; // the marker's trigger: a thin line through its middle
    float bandDepth = 0.05f;
    float spriteUnits = 0.0025f; // nine-slice corners of "rounded_30px" become ~8 cm
    glm::vec4 backgroundColor{0.12f, 0.13f, 0.17f, 0.88f};
    float backgroundInset = 0.035f; // how far the frame stands out around the bar
    glm::vec4 blueCoverColor{0.25f, 0.55f, 1.0f, 0.45f};
    float blueCoverInset = 0.02f;
    glm::vec4 fillColor{1.0f, 1.0f, 1.0f, 0.28f};
    glm::vec4 orangeColor{1.0f, 0.55f, 0.10f, 1.0f};
    glm::vec4 greenColor{0.22f, 0.86f, 0.36f, 1.0f};
    glm::vec4 perfectColor{0.45f, 1.0f, 0.55f, 0.0f};
    glm::vec4 shineColor{1.0f, 1.0f, 1.0f, 0.22f};
    float shineHeight = 0.09f;
    glm::vec2 shineStart{0.0f, -0.6f};
    glm::vec2 shineEnd{0.0f, 0.6f};
    float shineDuration = 0.7f;
    glm::vec4 glowColor{1.0f, 1.0f, 1.0f, 0.35f};
    float glowInset = 0.06f;
    glm::vec4 markerColor{1.0f};
};

struct StaminaBarLook {
    glm::vec3 offset{0.0f, 2.28f, 0.0f}; // from the player's feet
    glm::vec2 size{0.62f, 0.085f};
    glm::vec4 backgroundColor{0.10f, 0.11f, 0.14f, 0.85f};
    float backgroundInset = 0.018f;
    glm::vec4 fillColor{0.22f, 0.86f, 0.36f, 1.0f};
    engine::Gradient gradient; // fill colour from full (0) to empty (1)
};

struct UserPlayerLook {
    FigureDef figure;
    ShootMeterLook meter;
    StaminaBarLook staminaBar;
};

void Read(const engine::JsonNode& node, FigureDef& out); // every field optional
void Read(const engine::JsonNode& node, ShootMeterLook& out);
void Read(const engine::JsonNode& node, StaminaBarLook& out);
void Read(const engine::JsonNode& node, UserPlayerLook& out);

} // namespace game
