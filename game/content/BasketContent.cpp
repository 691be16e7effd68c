/*
 * Builds the balls, the basket and the court's colliders out of components, using the figures in
 * basket.json. RegisterBasketTemplates loads the file once and registers five templates, each with
 * a builder that shares the loaded asset and fills the root object it is given. The three balls go
 * through the same builder and differ only in colour. BuildBasketScene is separate: it puts the
 * streak manager and the floating texts straight into the scene and does not use the asset.
 */
#include "game/content/BasketContent.h"

#include "game/content/BasketAsset.h"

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

// Loaded once per registration; the templates' builders share it.
std::shared_ptr<const BasketAsset>& Asset() {
    static std::shared_ptr<const BasketAsset> asset;
    return asset;
}

// Makes a new material on each call, so a colour changed on one ball's material does not reach
// another ball.
std::shared_ptr<engine::Material> LitMaterial(const std::string& name, const glm::vec4& color, float smoothness) {
    auto material = std::make_shared<engine::Material>(name, engine::ShaderKind::Lit);
    material->SetColor(color);
    material->SetFloat("_Smoothness", smoothness);
    return material;
}

// Serves the ball's fire and the hoop dust as well as the trails. Culling is off so that the flat
// strips and sprites show from both sides.
std::shared_ptr<engine::Material> TrailMaterial(const std::string& name, engine::BlendMode blend) {
    auto material = std::make_shared<engine::Material>(name, engine::ShaderKind::Particle);
    material->SetBlend(blend);
    material->SetCull(engine::CullMode::Off);
    return material;
}

// The parent is given at creation, so the position that follows is relative to it.
engine::GameObject& Child(engine::GameObject& parent, const std::string& name, const glm::vec3& localPosition) {
    engine::GameObject& child = parent.GetScene().CreateGameObject(name, &parent);
    child.GetTransform().SetLocalPosition(localPosition);
    return child;
}

// The box is centred on its object, so callers place the object at the volume's centre. A trigger
// box reports overlaps but does not stop the ball. The collider is returned so that a solid one
// can be given its surface material in the same statement.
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
    // The trail starts switched off, so a new ball draws none until this object is activated.
    object.SetActive(false);
    return trail;
}

// The root carries the collider, the body and the game components, while everything visible hangs
// below it. The colour is a separate parameter because the rest of the data is the same for all
// three balls.
void BuildBall(engine::GameObject& root, const BallData& data, const glm::vec4& color) {
    root.SetName("Ball");
    auto* sphere = root.AddComponent<engine::SphereCollider>();
    sphere->SetRadius(data.radius);
    sphere->SetMaterial({.friction = data.friction, .bounciness = data.bounciness});
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(data.mass);
    body->SetDrag(data.drag);
    // The ball starts out of the hands of physics: gravity and contacts do not move it until this
    // flag is cleared.
    body->SetIsKinematic(true);

    // The visible ball spins inside the flying one: an orange sphere with its seams.
    engine::GameObject& holder = Child(root, "BallHolder", glm::vec3(0.0f));
    holder.AddComponent<engine::MeshRenderer>(engine::MeshFactory::Sphere(data.radius, 32, 16),
                                             LitMaterial("Ball", color, data.smoothness));
    auto seam = LitMaterial("BallSeam", data.seamColor, 0.1f);
    // The seam's centre line lies just outside the surface, so part of the tube is sunk in the
    // ball and the rest stands out as a thin line. For a radius of 0.12 the ring's radius is
    // 0.12048 and its tube 0.0042. Both scale with the ball.
    const float seamRadius = data.radius * 1.004f, seamWidth = data.radius * 0.035f;
    // The ring lies flat at first; a quarter turn about X and one about Z stand it up in the other
    // two planes, giving three circles at right angles.
    const glm::vec3 seamAngles[] = {{0, 0, 0}, {90, 0, 0}, {0, 0, 90}};
    // One mesh and one material serve all three seams, so clearing the detail levels once covers
    // them all.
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
    // Copied because the asset is const and shared by the builders. A shapeRadius given in the
    // file is overwritten here, so the fire follows the ball's size.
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
    // Points at the holder and not the root, so the spin leaves the collider and the trails alone.
    physics->m_ballHolder = &holder.GetTransform();
    root.AddComponent<BallHoopSubscriber>();
    root.AddComponent<Interactor>();
    // Added last, so the components above are already on the object by then.
    root.AddComponent<Ball>();
}

// The id is cast unchecked; the reader of BasketLayout has already limited the number of points.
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
    // The side of a polygon drawn around the circle, not inside it, so the centre lines of
    // neighbouring boxes meet at their ends without a gap. With 12 segments and a radius of 0.23
    // the step is 30 degrees and the side is 2 * 0.23 * tan(15), about 0.123.
    const float chord = 2.0f * ring.radius * std::tan(step * 0.5f);
    for (int i = 0; i < ring.segments; ++i) {
        const float angle = step * static_cast<float>(i);
        engine::GameObject& piece =
            Child(ringObject, "RingCollider", {ring.radius * std::cos(angle), 0.0f, ring.radius * std::sin(angle)});
        // A positive turn about Y swings X towards -Z, while the pieces are laid out towards +Z,
        // hence the minus. It leaves each box's X pointing away from the centre and its Z along
        // the ring, which is why the chord is the Z size below. The other two sizes are twice the
        // thickness, the width of the visible tube.
        piece.GetTransform().SetLocalEulerAngles({0.0f, -glm::degrees(angle), 0.0f});
        AddBox(piece, {2.0f * ring.thickness, 2.0f * ring.thickness, chord}, false)
            .SetMaterial({.friction = 0.5f, .bounciness = 0.6f});
        piece.AddComponent<HoopCircleDetector>();
    }

    engine::GameObject& volume = Child(root, "HoopVolume", layout.hoopVolume.center);
    // A trigger, so the ball can fall through the hoop and still be noticed.
    AddBox(volume, layout.hoopVolume.size, true);
    auto* detector = volume.AddComponent<HoopPointDetector>();
    detector->m_hoopDustParticle =
        Child(volume, "HoopDust", glm::vec3(0.0f)).AddComponent<engine::ParticleSystem>(layout.hoopDust.settings);
    detector->m_hoopDustParticle->SetSharedMaterial(TrailMaterial("HoopDust", engine::BlendMode::Additive));

    // A scored ball ends its throw inside the net and drops out of it under physics.
    engine::GameObject& catcher = Child(root, "NetCatcher", layout.netCatcher.center);
    AddBox(catcher, layout.netCatcher.size, true);
    catcher.AddComponent<HittableObject>();

    // Hung at the ring's own centre, so moving the ring in the file takes the net with it.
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
    // Ids follow the order of these statements: the perfect point is 0, then the success points,
    // then the fail points. With five success points they take 1 to 5 and the fail points start at
    // 6. Changing the order, or adding a success point in the file, shifts the ids after it.
    int id = 0;
    area->m_perfectSuccess = AddHitPoint(root, "PerfectPoint", layout.perfectPoint, id++);
    for (const glm::vec3& p : layout.successPoints) area->m_testSuccess.push_back(AddHitPoint(root, "SuccessPoint", p, id++));
    for (const glm::vec3& p : layout.failPoints) area->m_testFailPos.push_back(AddHitPoint(root, "FailPoint", p, id++));

    auto* basket = root.AddComponent<Basket>();
    basket->m_net = cloth;
    // The text and cheerleader holders are empty objects that only mark places. Being children of
    // the basket, they move with it.
    basket->m_perfectTextWorldPosHolder = &Child(root, "PerfectTextPos", layout.perfectTextHolder).GetTransform();
    basket->m_moneyTextWorldPosHolder = &Child(root, "MoneyTextPos", layout.moneyTextHolder).GetTransform();
    for (const glm::vec3& p : layout.cheerleaders)
        basket->m_cheerleaderPosHolder.push_back(&Child(root, "CheerleaderPos", p).GetTransform());
}

// Makes colliders only, with nothing to see. The floor is marked Ground and the other boxes
// HittableObject, so a contact can tell them apart by component.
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
    // Read here and not in the builders, so making another ball does not read the file again.
    auto asset = std::make_shared<BasketAsset>(engine::LoadJsonAsset<BasketAsset>(data.folder / "basket.json"));
    Asset() = asset;
    engine::TemplateRegistry& templates = runtime.GetTemplates();
    // Each builder captures its own reference to the asset, which keeps it alive after this
    // function returns. The GameData is not captured and need not outlive the call.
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
    // The texts are found by name, so these names have to match the objects in the animatedtext
    // screen.
    controller->m_perfectText = screen.Object("PerfectText").GetComponent<PunchableText>();
    controller->m_moneyText = screen.Object("MoneyText").GetComponent<PunchableText>();
    controller->m_slowdownText = screen.Object("SlowDownText").GetComponent<SlowDownText>();
    controller->m_strikeText = screen.Object("StrikeText").GetComponent<StrikeText>();
}

} // namespace game
