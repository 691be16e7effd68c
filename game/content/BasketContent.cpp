#include "game/content/BasketContent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Cloth.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/storage/JsonAsset.h"
#include "engine/tween/AnimationCurve.h"
#include "game/content/PrefabData.h"
#include "game/shooting/AnimatedText.h"
#include "game/shooting/AnimatedTextCanvasController.h"
#include "game/shooting/Ball.h"
#include "game/shooting/BallEffectController.h"
#include "game/shooting/BallHoopSubscriber.h"
#include "game/shooting/BallPhysicController.h"
#include "game/shooting/BallThrowController.h"
#include "game/shooting/Basket.h"
#include "game/shooting/BasketContacts.h"
#include "engine/render/ClothRenderer.h"
#include "game/shooting/HitPoint.h"
#include "game/shooting/HoopPointDetector.h"
#include "game/shooting/Interactor.h"
#include "game/shooting/ShootTargetAreaController.h"
#include "game/shooting/StreakManager.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <memory>

namespace game {

namespace {

struct CurveData {
    engine::AnimationCurve curve;
};

void Read(const engine::JsonNode& node, CurveData& out) {
    std::vector<glm::vec4> keys; // time, value, in tangent, out tangent
    engine::Field(node, "keys", keys);
    if (keys.empty()) node.Fail("a curve needs at least one key");
    auto wrap = [&](std::string_view name) {
        engine::CurveWrap mode = engine::CurveWrap::Clamp;
        if (node.Has(name))
            engine::ReadEnumName(node.Member(name), mode,
                                 {{"Clamp", engine::CurveWrap::Clamp},
                                  {"Loop", engine::CurveWrap::Loop},
                                  {"PingPong", engine::CurveWrap::PingPong}});
        return mode;
    };
    std::vector<engine::Keyframe> frames;
    for (const glm::vec4& k : keys) frames.push_back({k.x, k.y, k.z, k.w});
    out.curve = engine::AnimationCurve(std::move(frames), wrap("preWrap"), wrap("postWrap"));
}

struct Volume {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
};

void Read(const engine::JsonNode& node, Volume& out) {
    engine::Field(node, "center", out.center);
    engine::Field(node, "size", out.size);
}

struct NamedVolume : Volume {
    std::string name;
};

void Read(const engine::JsonNode& node, NamedVolume& out) {
    Read(node, static_cast<Volume&>(out));
    engine::Field(node, "name", out.name);
}

struct TrailData {
    float time = 0.3f;
    float startWidth = 0.15f;
    float endWidth = 0.0f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
};

void Read(const engine::JsonNode& node, TrailData& out) {
    engine::Field(node, "time", out.time);
    engine::Field(node, "startWidth", out.startWidth);
    engine::Field(node, "endWidth", out.endWidth);
    engine::ColorField(node, "startColor", out.startColor);
    engine::ColorField(node, "endColor", out.endColor);
}

// A particle effect's look; fields left out keep the particle system's defaults.
struct ParticleLook {
    engine::ParticleSettings settings;
};

void Read(const engine::JsonNode& node, ParticleLook& out) {
    node.ExpectObject();
    engine::ParticleSettings& p = out.settings;
    // A number or [min, max].
    auto range = [&](std::string_view name, engine::FloatRange& range) {
        if (!node.Has(name)) return;
        const engine::JsonNode value = node.Member(name);
        glm::vec2 minMax{0.0f};
        if (value.Value().is_array()) {
            engine::Read(value, minMax);
        } else {
            engine::Read(value, minMax.x);
            minMax.y = minMax.x;
        }
        range = {minMax.x, minMax.y};
    };
    engine::OptionalField(node, "duration", p.duration);
    engine::OptionalField(node, "looping", p.looping);
    engine::OptionalField(node, "playOnAwake", p.playOnAwake);
    range("startLifetime", p.startLifetime);
    range("startSpeed", p.startSpeed);
    range("startSize", p.startSize);
    engine::ColorField(node, "startColorMin", p.startColorMin, p.startColorMin);
    engine::ColorField(node, "startColorMax", p.startColorMax, p.startColorMax);
    engine::OptionalField(node, "gravityModifier", p.gravityModifier);
    engine::OptionalField(node, "rateOverTime", p.rateOverTime);
    std::vector<glm::vec2> bursts; // [time, count]
    engine::OptionalField(node, "bursts", bursts);
    for (const glm::vec2& burst : bursts) p.bursts.push_back({.time = burst.x, .count = static_cast<int>(burst.y)});
    if (node.Has("shape"))
        engine::ReadEnumName(node.Member("shape"), p.shape,
                             {{"Point", engine::ParticleShape::Point},
                              {"Sphere", engine::ParticleShape::Sphere},
                              {"Cone", engine::ParticleShape::Cone},
                              {"Box", engine::ParticleShape::Box}});
    engine::OptionalField(node, "shapeRadius", p.shapeRadius);
    if (node.Has("simulationSpace"))
        engine::ReadEnumName(node.Member("simulationSpace"), p.simulationSpace,
                             {{"Local", engine::ParticleSpace::Local}, {"World", engine::ParticleSpace::World}});
    engine::OptionalField(node, "sizeOverLifetimeEnd", p.sizeOverLifetimeEnd);
    if (!(p.rateOverTime >= 0.0f)) node.Member("rateOverTime").Fail("must not be negative");
}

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

void Read(const engine::JsonNode& node, BallData& out) {
    engine::Field(node, "radius", out.radius);
    engine::Field(node, "mass", out.mass);
    engine::Field(node, "bounciness", out.bounciness);
    engine::Field(node, "friction", out.friction);
    engine::Field(node, "drag", out.drag);
    engine::ColorField(node, "color", out.color);
    engine::ColorField(node, "seamColor", out.seamColor);
    engine::ColorField(node, "opponentColor", out.opponentColor);
    engine::ColorField(node, "moneyColor", out.moneyColor, out.moneyColor);
    engine::Field(node, "smoothness", out.smoothness);
    engine::Field(node, "rotatingSpeed", out.rotatingSpeed);
    engine::Field(node, "xCurve", out.xCurve);
    engine::Field(node, "zCurve", out.zCurve);
    engine::Field(node, "defaultYCurve", out.defaultYCurve);
    engine::Field(node, "trail", out.trail);
    engine::Field(node, "fireTrail", out.fireTrail);
    engine::Field(node, "fire", out.fire);
    if (!(out.radius > 0.0f)) node.Member("radius").Fail("must be positive");
    if (!(out.mass > 0.0f)) node.Member("mass").Fail("must be positive");
}

struct RingData {
    glm::vec3 center{0.0f};
    float radius = 0.23f;
    float thickness = 0.025f;
    int segments = 12;
    glm::vec4 color{1.0f};
};

void Read(const engine::JsonNode& node, RingData& out) {
    engine::Field(node, "center", out.center);
    engine::Field(node, "radius", out.radius);
    engine::Field(node, "thickness", out.thickness);
    engine::Field(node, "segments", out.segments);
    engine::ColorField(node, "color", out.color);
    if (out.segments < 4) node.Member("segments").Fail("a ring needs at least 4 segments");
}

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

void Read(const engine::JsonNode& node, NetData& out) {
    engine::Field(node, "rows", out.rows);
    engine::Field(node, "columns", out.columns);
    engine::Field(node, "topRadius", out.topRadius);
    engine::Field(node, "bottomRadius", out.bottomRadius);
    engine::Field(node, "height", out.height);
    engine::Field(node, "mass", out.mass);
    engine::Field(node, "stiffness", out.stiffness);
    engine::Field(node, "damping", out.damping);
}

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

void Read(const engine::JsonNode& node, BasketLayout& out) {
    engine::Field(node, "visuals", out.visuals);
    engine::Field(node, "board", out.board);
    engine::Field(node, "ring", out.ring);
    engine::Field(node, "hoopVolume", out.hoopVolume);
    engine::Field(node, "netCatcher", out.netCatcher);
    engine::Field(node, "net", out.net);
    engine::Field(node, "perfectPoint", out.perfectPoint);
    engine::Field(node, "successPoints", out.successPoints);
    engine::Field(node, "failPoints", out.failPoints);
    engine::Field(node, "perfectTextHolder", out.perfectTextHolder);
    engine::Field(node, "moneyTextHolder", out.moneyTextHolder);
    engine::Field(node, "cheerleaders", out.cheerleaders);
    engine::Field(node, "hoopDust", out.hoopDust);
    if (out.successPoints.empty()) node.Member("successPoints").Fail("the basket needs success points");
    if (out.failPoints.empty()) node.Member("failPoints").Fail("the basket needs fail points");
    if (out.successPoints.size() + out.failPoints.size() + 1 > static_cast<size_t>(HIT_ID_COUNT))
        node.Fail("more target points than hit ids");
}

struct CourtColliders {
    Volume floor;
    std::vector<NamedVolume> hittables;
};

void Read(const engine::JsonNode& node, CourtColliders& out) {
    engine::Field(node, "floor", out.floor);
    engine::Field(node, "hittables", out.hittables);
}

struct BasketAsset {
    BallData ball;
    BasketLayout basket;
    CourtColliders court;
};

void Read(const engine::JsonNode& node, BasketAsset& out) {
    engine::Field(node, "ball", out.ball);
    engine::Field(node, "basket", out.basket);
    engine::Field(node, "court", out.court);
}

// Loaded once per registration; the templates' builders share it.
std::shared_ptr<const BasketAsset>& Asset() {
    static std::shared_ptr<const BasketAsset> asset;
    return asset;
}

std::shared_ptr<engine::Material> LitMaterial(const std::string& name, const glm::vec4& color, float smoothness) {
    auto material = std::make_shared<engine::Material>(name, engine::ShaderKind::Lit);
    material->SetColor(color);
    material->SetFloat("_Smoothness", smoothness);
    return material;
}

std::shared_ptr<engine::Material> TrailMaterial(const std::string& name, engine::BlendMode blend) {
    auto material = std::make_shared<engine::Material>(name, engine::ShaderKind::Particle);
    material->SetBlend(blend);
    material->SetCull(engine::CullMode::Off);
    return material;
}

engine::GameObject& Child(engine::GameObject& parent, const std::string& name, const glm::vec3& localPosition) {
    engine::GameObject& child = parent.GetScene().CreateGameObject(name, &parent);
    child.GetTransform().SetLocalPosition(localPosition);
    return child;
}

engine::BoxCollider& AddBox(engine::GameObject& object, const glm::vec3& size, bool trigger) {
    auto* box = object.AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return *box;
}

engine::TrailRenderer* AddTrail(engine::GameObject& ball, const std::string& name, const TrailData& data,
                                engine::BlendMode blend) {
    engine::GameObject& object = Child(ball, name, glm::vec3(0.0f));
    auto* trail = object.AddComponent<engine::TrailRenderer>();
    trail->SetTime(data.time);
    trail->SetWidth(data.startWidth, data.endWidth);
    trail->SetColors(data.startColor, data.endColor);
    trail->SetSharedMaterial(TrailMaterial(name, blend));
    object.SetActive(false);
    return trail;
}

void BuildBall(engine::GameObject& root, const BallData& data, const glm::vec4& color) {
    root.SetName("Ball");
    auto* sphere = root.AddComponent<engine::SphereCollider>();
    sphere->SetRadius(data.radius);
    sphere->SetMaterial({.friction = data.friction, .bounciness = data.bounciness});
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(data.mass);
    body->SetDrag(data.drag);
    body->SetIsKinematic(true);

    // The visible ball spins inside the flying one: an orange sphere with its seams.
    engine::GameObject& holder = Child(root, "BallHolder", glm::vec3(0.0f));
    holder.AddComponent<engine::MeshRenderer>(engine::MeshFactory::Sphere(data.radius, 32, 16),
                                             LitMaterial("Ball", color, data.smoothness));
    auto seam = LitMaterial("BallSeam", data.seamColor, 0.1f);
    const float seamRadius = data.radius * 1.004f, seamWidth = data.radius * 0.035f;
    const glm::vec3 seamAngles[] = {{0, 0, 0}, {90, 0, 0}, {0, 0, 90}};
    auto seamRing = engine::MeshFactory::Torus(seamRadius, seamWidth, 48, 6);
    seamRing->ClearDetailLevels(); // a hair above the ball: a coarser ring would dip under it
    for (const glm::vec3& euler : seamAngles) {
        engine::GameObject& line = Child(holder, "Seam", glm::vec3(0.0f));
        line.GetTransform().SetLocalEulerAngles(euler);
        line.AddComponent<engine::MeshRenderer>(seamRing, seam)->SetCastShadows(false); // inside the ball's shadow
    }

    auto* effects = root.AddComponent<BallEffectController>();
    effects->m_defaultRenderer = AddTrail(root, "DefaultTrail", data.trail, engine::BlendMode::Transparent);
    effects->m_fireRenderer = AddTrail(root, "FireTrail", data.fireTrail, engine::BlendMode::Additive);
    engine::ParticleSettings fire = data.fire.settings;
    fire.shapeRadius = data.radius;
    engine::GameObject& fireObject = Child(root, "FireParticle", glm::vec3(0.0f));
    effects->m_fireParticle = fireObject.AddComponent<engine::ParticleSystem>(fire);
    effects->m_fireParticle->SetSharedMaterial(TrailMaterial("BallFire", engine::BlendMode::Additive));

    auto* flight = root.AddComponent<BallThrowController>();
    flight->m_xCurve = data.xCurve.curve;
    flight->m_zCurve = data.zCurve.curve;
    flight->m_defaultYCurve = data.defaultYCurve.curve;
    auto* physics = root.AddComponent<BallPhysicController>();
    physics->m_rotatingSpeed = data.rotatingSpeed;
    physics->m_ballHolder = &holder.GetTransform();
    root.AddComponent<BallHoopSubscriber>();
    root.AddComponent<Interactor>();
    root.AddComponent<Ball>();
}

HitPoint* AddHitPoint(engine::GameObject& parent, const std::string& name, const glm::vec3& position, int id) {
    auto* point = Child(parent, name, position).AddComponent<HitPoint>();
    point->HitId = static_cast<game::HitId>(id);
    return point;
}

void BuildBasket(engine::GameObject& root, const BasketLayout& layout) {
    root.SetName("Basket");
    engine::Scene& scene = root.GetScene();
    for (const PartDef& part : layout.visuals) BuildPart(scene, part, root);

    engine::GameObject& board = Child(root, "BoardCollider", layout.board.center);
    AddBox(board, layout.board.size, false).SetMaterial({.friction = 0.4f, .bounciness = 0.55f});
    board.AddComponent<BasketballBackboard>();

    // The ring: a torus to see, a chain of boxes to hit.
    const RingData& ring = layout.ring;
    engine::GameObject& ringObject = Child(root, "Ring", ring.center);
    ringObject.AddComponent<engine::MeshRenderer>(engine::MeshFactory::Torus(ring.radius, ring.thickness, 48, 12),
                                                 LitMaterial("Ring", ring.color, 0.7f));
    const float step = glm::two_pi<float>() / static_cast<float>(ring.segments);
    const float chord = 2.0f * ring.radius * std::tan(step * 0.5f);
    for (int i = 0; i < ring.segments; ++i) {
        const float angle = step * static_cast<float>(i);
        engine::GameObject& piece =
            Child(ringObject, "RingCollider", {ring.radius * std::cos(angle), 0.0f, ring.radius * std::sin(angle)});
        piece.GetTransform().SetLocalEulerAngles({0.0f, -glm::degrees(angle), 0.0f});
        AddBox(piece, {2.0f * ring.thickness, 2.0f * ring.thickness, chord}, false)
            .SetMaterial({.friction = 0.5f, .bounciness = 0.6f});
        piece.AddComponent<HoopCircleDetector>();
    }

    engine::GameObject& volume = Child(root, "HoopVolume", layout.hoopVolume.center);
    AddBox(volume, layout.hoopVolume.size, true);
    auto* detector = volume.AddComponent<HoopPointDetector>();
    detector->m_hoopDustParticle =
        Child(volume, "HoopDust", glm::vec3(0.0f)).AddComponent<engine::ParticleSystem>(layout.hoopDust.settings);
    detector->m_hoopDustParticle->SetSharedMaterial(TrailMaterial("HoopDust", engine::BlendMode::Additive));

    // A scored ball ends its throw inside the net and drops out of it under physics.
    engine::GameObject& catcher = Child(root, "NetCatcher", layout.netCatcher.center);
    AddBox(catcher, layout.netCatcher.size, true);
    catcher.AddComponent<HittableObject>();

    engine::GameObject& netObject = Child(root, "Net", ring.center);
    auto* cloth = netObject.AddComponent<engine::Cloth>();
    cloth->Configure({.shape = engine::ClothShape::Cone,
                      .rows = layout.net.rows,
                      .columns = layout.net.columns,
                      .topRadius = layout.net.topRadius,
                      .bottomRadius = layout.net.bottomRadius,
                      .height = layout.net.height,
                      .mass = layout.net.mass,
                      .stiffness = layout.net.stiffness,
                      .damping = layout.net.damping});
    netObject.AddComponent<engine::ClothRenderer>();

    auto* area = root.AddComponent<ShootTargetAreaController>();
    int id = 0;
    area->m_perfectSuccess = AddHitPoint(root, "PerfectPoint", layout.perfectPoint, id++);
    for (const glm::vec3& p : layout.successPoints) area->m_testSuccess.push_back(AddHitPoint(root, "SuccessPoint", p, id++));
    for (const glm::vec3& p : layout.failPoints) area->m_testFailPos.push_back(AddHitPoint(root, "FailPoint", p, id++));

    auto* basket = root.AddComponent<Basket>();
    basket->m_net = cloth;
    basket->m_perfectTextWorldPosHolder = &Child(root, "PerfectTextPos", layout.perfectTextHolder).GetTransform();
    basket->m_moneyTextWorldPosHolder = &Child(root, "MoneyTextPos", layout.moneyTextHolder).GetTransform();
    for (const glm::vec3& p : layout.cheerleaders)
        basket->m_cheerleaderPosHolder.push_back(&Child(root, "CheerleaderPos", p).GetTransform());
}

void BuildCourtColliders(engine::GameObject& root, const CourtColliders& court) {
    root.SetName("CourtColliders");
    engine::GameObject& floor = Child(root, "Floor", court.floor.center);
    AddBox(floor, court.floor.size, false).SetMaterial({.friction = 0.7f, .bounciness = 0.7f});
    floor.AddComponent<Ground>();
    for (const NamedVolume& v : court.hittables) {
        engine::GameObject& object = Child(root, v.name, v.center);
        AddBox(object, v.size, false).SetMaterial({.friction = 0.5f, .bounciness = 0.4f});
        object.AddComponent<HittableObject>();
    }
}

} // namespace

void RegisterBasketTemplates(engine::Runtime& runtime, const GameData& data) {
    auto asset = std::make_shared<BasketAsset>(engine::LoadJsonAsset<BasketAsset>(data.folder / "basket.json"));
    Asset() = asset;
    engine::TemplateRegistry& templates = runtime.GetTemplates();
    templates.Register({"UserBall", [asset](engine::GameObject& root) { BuildBall(root, asset->ball, asset->ball.color); }});
    templates.Register(
        {"OpponentBall", [asset](engine::GameObject& root) { BuildBall(root, asset->ball, asset->ball.opponentColor); }});
    templates.Register({"MoneyBall", [asset](engine::GameObject& root) { BuildBall(root, asset->ball, asset->ball.moneyColor); }});
    templates.Register({"Basket", [asset](engine::GameObject& root) { BuildBasket(root, asset->basket); }});
    templates.Register({"CourtColliders", [asset](engine::GameObject& root) { BuildCourtColliders(root, asset->court); }});
}

void BuildBasketScene(engine::Runtime& runtime, const GameData& data) {
    engine::Scene& scene = runtime.GetScene();
    scene.CreateGameObject("StreakManager").AddComponent<StreakManager>();

    // Floating basket texts: drawn over the court, under every screen, never eats a touch.
    engine::BuiltScreen screen = data.screens.Build(scene, "animatedtext");
    auto* controller = screen.Canvas().AddComponent<AnimatedTextCanvasController>();
    controller->m_perfectText = screen.Object("PerfectText").GetComponent<PunchableText>();
    controller->m_moneyText = screen.Object("MoneyText").GetComponent<PunchableText>();
    controller->m_slowdownText = screen.Object("SlowDownText").GetComponent<SlowDownText>();
    controller->m_strikeText = screen.Object("StrikeText").GetComponent<StrikeText>();
}

} // namespace game
