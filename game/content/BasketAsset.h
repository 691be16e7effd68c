#pragma once
// The ball, the basket and the court's colliders as data/basket.json describes them. The
// scene's builders read it through Read; the fuzz harness reads it the same way.
#include "engine/render/ParticleSystem.h"
#include "engine/storage/JsonAsset.h"
#include "engine/tween/AnimationCurve.h"
#include "game/content/PrefabData.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace game {

struct CurveData {
    engine::AnimationCurve curve;
};

struct Volume {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
};

struct NamedVolume : Volume {
    std::string name;
};

struct TrailData {
    float time = 0.3f;
    float startWidth = 0.15f;
    float endWidth = 0.0f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
};

// A particle effect's look; fields left out keep the particle system's defaults.
struct ParticleLook {
    engine::ParticleSettings settings;
};

struct BallData {
    float radius = 0.12f;
    float mass = 0.6f;
    float bounciness = 0.65f;
    float friction = 0.6f;
    float drag = 0.05f;
    glm::vec4 color{1.0f};
    glm::vec4 seamColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 opponentColor{1.0f};
    glm::vec4 moneyColor{0.98f, 0.78f, 0.15f, 1.0f}; // the zone challenge's ball
    float smoothness = 0.25f;
    float rotatingSpeed = 540.0f;
    CurveData xCurve, zCurve, defaultYCurve;
    TrailData trail, fireTrail;
    ParticleLook fire; // its shape wraps the ball: the radius is the ball's
};

struct RingData {
    glm::vec3 center{0.0f};
    float radius = 0.23f;
    float thickness = 0.025f;
    int segments = 12;
    glm::vec4 color{1.0f};
};

struct NetData {
    int rows = 7;
    int columns = 16;
    float topRadius = 0.225f;
    float bottomRadius = 0.13f;
    float height = 0.42f;
    float mass = 0.08f;
    float stiffness = 0.9f;
    float damping = 0.05f;
};

struct BasketLayout {
    std::vector<PartDef> visuals;
    Volume board;
    RingData ring;
    Volume hoopVolume;
    Volume netCatcher;
    NetData net;
    glm::vec3 perfectPoint{0.0f};
    std::vector<glm::vec3> successPoints;
    std::vector<glm::vec3> failPoints;
    glm::vec3 perfectTextHolder{0.0f};
    glm::vec3 moneyTextHolder{0.0f};
    std::vector<glm::vec3> cheerleaders;
    ParticleLook hoopDust;
};

struct CourtColliders {
    Volume floor;
    std::vector<NamedVolume> hittables;
};

struct BasketAsset {
    BallData ball;
    BasketLayout basket;
    CourtColliders court;
};

void Read(const engine::JsonNode& node, BasketAsset& out);

} // namespace game
