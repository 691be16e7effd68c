/*
 * Puts the animation, sweat, redness and uniform controllers on the player object, and the
 * particles and dribble sounds on the figure's own objects. The figure must be built beforehand,
 * since its animator, balls and body are copied as pointers. The particles are created idle and
 * wait for a controller to play them. The controllers come back in PlayerVisuals so the caller can
 * finish the wiring, such as the uniform controller's m_figure, which is not set here.
 */
#include "game/players/PlayerVisuals.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/players/FigureBuilder.h"
#include "game/players/CheerleaderController.h"
#include "game/players/PlayerAnimationController.h"
#include "game/players/PlayerRednessController.h"
#include "game/players/PlayerSweatingController.h"
#include "game/players/PlayerUniformController.h"
#include "game/players/BouncingAnimationEvent.h"

namespace game {
namespace {

std::shared_ptr<engine::Material> ParticleMaterial(const char* name, engine::BlendMode blend) {
    auto material = std::make_shared<engine::Material>(name, engine::ShaderKind::Particle);
    material->SetBlend(blend);
    return material;
}

// Drops that bead off the head and fall, a little bluish so they read against skin and sky.
engine::ParticleSystem* AddSweat(engine::GameObject& head) {
    auto& object = head.GetScene().CreateGameObject("SweatParticle", &head);
    object.GetTransform().SetLocalPosition({0.0f, 0.14f, 0.0f});
    engine::ParticleSettings s;
    s.duration = 1.0f;
    s.looping = true;
    // PlayerSweatingController starts the particle when the sweat threshold is passed.
    s.playOnAwake = false;
    s.startLifetime = {0.45f, 0.8f};
    s.startSpeed = {0.5f, 1.1f};
    s.startSize = {0.035f, 0.06f};
    s.startColorMin = {0.7f, 0.86f, 1.0f, 0.9f};
    s.startColorMax = {0.95f, 0.98f, 1.0f, 0.95f};
    s.gravityModifier = 0.35f;
    // Well above the need: at most 60 drops per second living up to 0.8 s makes about 48 at once.
    s.maxParticles = 240;
    // In world space, drops already released fall on their own instead of following the head.
    s.simulationSpace = engine::ParticleSpace::World;
    // Stays 0 until SetSweatingParticleAmount sets the rate from the exhaustion time.
    s.rateOverTime = 0.0f;
    s.shape = engine::ParticleShape::Sphere;
    s.shapeRadius = 0.13f;
    // Drops keep their full opacity for 70 % of their life, then fade out.
    s.colorOverLifetime.keys = {{0.0f, glm::vec4(1.0f)}, {0.7f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
    s.sizeOverLifetimeEnd = 0.6f;
    auto* particle = object.AddComponent<engine::ParticleSystem>(s);
    particle->SetSharedMaterial(ParticleMaterial("Sweat", engine::BlendMode::Transparent));
    return particle;
}

// A one-shot ring of sparks rising around the feet.
engine::ParticleSystem* AddSparkle(engine::GameObject& root, const char* name, const glm::vec4& a, const glm::vec4& b) {
    auto& object = root.GetScene().CreateGameObject(name, &root);
    object.GetTransform().SetLocalPosition({0.0f, 0.1f, 0.0f});
    object.GetTransform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f}); // the cone's +Z points up
    engine::ParticleSettings s;
    s.duration = 1.2f;
    s.looping = false;
    s.playOnAwake = false;
    s.startLifetime = {0.7f, 1.2f};
    s.startSpeed = {1.4f, 2.6f};
    s.startSize = {0.06f, 0.13f};
    s.startColorMin = a;
    s.startColorMax = b;
    s.gravityModifier = 0.05f;
    s.drag = 0.8f;
    s.rateOverTime = 0.0f;
    // With a rate of 0, the bursts are the sole source: 40 sparks at once and 25 more after 0.15
    // s, 65 for each play.
    s.bursts = {{0.0f, 40}, {0.15f, 25}};
    s.shape = engine::ParticleShape::Cone;
    s.shapeAngle = 18.0f;
    s.shapeRadius = 0.45f;
    s.colorOverLifetime.keys = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
    s.sizeOverLifetimeEnd = 0.3f;
    auto* particle = object.AddComponent<engine::ParticleSystem>(s);
    // Additive sparks brighten what lies behind them, whereas the sweat drops are blended over it.
    particle->SetSharedMaterial(ParticleMaterial(name, engine::BlendMode::Additive));
    return particle;
}

} // namespace

PlayerVisuals AddPlayerVisuals(engine::GameObject& player, CharacterFigure& figure) {
    PlayerVisuals v;
    engine::GameObject& root = figure.GetGameObject();

    v.animation = player.AddComponent<PlayerAnimationController>();
    v.animation->m_playerAnimator = figure.animator;
    v.animation->m_standartBall = figure.ball;
    v.animation->m_moneyBall = figure.moneyBall;
    v.animation->m_upgradeParticle = AddSparkle(root, "UpgradeParticle", {1.0f, 0.85f, 0.3f, 1.0f}, {1.0f, 1.0f, 0.7f, 1.0f});

    root.AddComponent<BouncingAnimationEvent>(); // sounds of the dribble's floor contacts
    v.sweating = player.AddComponent<PlayerSweatingController>();
    // A skeleton without this path leaves the particle null; the sweating controller then still
    // keeps its state and fires its events, but shows no drops.
    if (engine::GameObject* head = root.FindChild("Hips/Spine/Chest/Neck/Head")) v.sweating->m_exhaustParticle = AddSweat(*head);

    // Needs no wiring: in Start it takes the mesh from the Player, or else from a CharacterFigure
    // below this object.
    v.redness = player.AddComponent<PlayerRednessController>();

    v.uniform = player.AddComponent<PlayerUniformController>();
    // With this single entry every team shows the same body, through the first-body fallback in
    // SetUniform; teams then differ by the colours painted on the figure.
    v.uniform->m_uniforms = {UniformData{UniformName::NoTeam, figure.body}};
    v.uniform->m_rankUpParticle = AddSparkle(root, "RankUpParticle", {0.3f, 1.0f, 0.55f, 1.0f}, {1.0f, 0.95f, 0.5f, 1.0f});
    return v;
}

// A cheerleader gets just the animator, with none of the exhaustion or uniform parts.
CheerleaderController* AddCheerleaderVisuals(engine::GameObject& cheerleader, CharacterFigure& figure) {
    auto* controller = cheerleader.AddComponent<CheerleaderController>();
    controller->m_animator = figure.animator;
    return controller;
}

} // namespace game
