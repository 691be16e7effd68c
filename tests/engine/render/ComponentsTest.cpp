// Render components on a headless runtime: materials and slots, the camera's projections,
// particle emission and trails. No GL needed.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {

// The driver and the scene reference are both initialised from the runtime, so it must stay the
// first member.
struct Headless {
    Runtime runtime{};
    HeadlessDriver driver{runtime};
    Scene& scene = runtime.GetScene();
};

// Two spellings reach one stored value, for the colour as well as for the main texture further
// down. A write through either name must be visible through the other.
TEST(Material, BaseColorAndColorAreOneProperty) {
    Material m("skin");
    m.SetColor("_BaseColor", {0.9f, 0.7f, 0.6f, 1});
    EXPECT_EQ(m.GetColor("_Color"), glm::vec4(0.9f, 0.7f, 0.6f, 1));
    m.SetColor({1, 0, 0, 1});
    EXPECT_EQ(m.GetColor("_BaseColor"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(m.Emission(), glm::vec4(0, 0, 0, 1)) << "no glow by default";
    m.SetColor("_RimColor", {0, 1, 0, 1}); // a property of the game's own
    EXPECT_TRUE(m.HasProperty("_RimColor"));
    // Reading a colour that was never set gives opaque white instead of failing.
    EXPECT_EQ(m.GetColor("_Unknown"), glm::vec4(1.0f));
    // This texture lives on the stack, so the material must hold it without owning it; freeing it
    // along with the material would be an error. The check compares addresses to show that no copy
    // was made.
    Texture borrowed(2, 2);
    m.SetBorrowedTexture("_MainTex", borrowed);
    EXPECT_EQ(m.GetTexture("_BaseMap").get(), &borrowed);
    const auto copy = m.Clone();
    copy->SetColor({0, 0, 1, 1});
    EXPECT_EQ(m.Color(), glm::vec4(1, 0, 0, 1)) << "a clone shares nothing";
    EXPECT_EQ(copy->Name(), "skin (Instance)");
}

// Follows one material shared by two renderers: edits to it reach both until one renderer asks for
// its own copy, which then takes the place of the shared one in that renderer's slot alone.
TEST(MeshRenderer, GetMaterialMakesOnePrivateCopyPerSlot) {
    Headless h;
    auto shared = std::make_shared<Material>("court");
    auto& a = h.scene.CreateGameObject("a");
    auto& b = h.scene.CreateGameObject("b");
    auto* ra = a.AddComponent<MeshRenderer>(MeshFactory::Box(), shared);
    auto* rb = b.AddComponent<MeshRenderer>(MeshFactory::Box(), shared);

    shared->SetColor({0, 1, 0, 1});
    EXPECT_EQ(rb->GetSharedMaterial()->Color(), glm::vec4(0, 1, 0, 1)) << "shared edits reach everyone";

    Material* own = ra->GetMaterial();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(ra->GetMaterial(), own) << "the same copy on later calls";
    EXPECT_EQ(ra->GetSharedMaterial().get(), own) << "the copy now sits in the slot";
    own->SetColor({1, 0, 0, 1});
    EXPECT_EQ(rb->GetSharedMaterial()->Color(), glm::vec4(0, 1, 0, 1)) << "the copy is private";
    EXPECT_EQ(own->Color(), glm::vec4(1, 0, 0, 1));

    // Slot 1 (a skin slot) can be set and copied on its own.
    auto skin = std::make_shared<Material>("skin");
    // The renderer was made with a single material, so setting slot 1 extends the list to two.
    ra->SetSharedMaterial(1, skin);
    ASSERT_EQ(ra->MaterialCount(), 2u);
    Material* skinCopy = ra->GetMaterial(1);
    EXPECT_NE(skinCopy, skin.get());
    EXPECT_EQ(ra->GetMaterial(0), own);
    // Assigning a shared material again drops the private copy.
    const auto keepOwn = ra->GetSharedMaterial(); // keeps its address from being reused
    // After this the next GetMaterial has to clone afresh, so its result differs from the earlier
    // copy as well as from the shared material.
    ra->SetSharedMaterial(shared);
    EXPECT_EQ(ra->GetSharedMaterial(), shared);
    EXPECT_NE(ra->GetMaterial(), keepOwn.get());
    EXPECT_NE(ra->GetMaterial(), shared.get());

    a.GetTransform().SetPosition({10, 0, 0});
    // World bounds follow the transform: the centre moves to x = 10 with the object, while the
    // default box keeps its height of 1.
    const Bounds wb = ra->WorldBounds();
    EXPECT_NEAR(wb.Centre().x, 10.0f, 1e-5f);
    EXPECT_NEAR(wb.Size().y, 1.0f, 1e-5f);
}

TEST(Camera, ProjectsTheLeftHandedWorldTheRightWayRound) {
    Headless h;
    auto& holder = h.scene.CreateGameObject("holder");
    // The camera is a child with no offset of its own, so moving the holder moves the view, and
    // the scaling test below can act on a parent.
    auto& go = h.scene.CreateGameObject("camera", &holder);
    auto* cam = go.AddComponent<Camera>();
    holder.GetTransform().SetPosition({0, 2, -10}); // looking along +Z at the origin
    const glm::vec2 screen(540, 960);

    // A point straight ahead lands in the middle of the 540 x 960 screen, at 270 and 480. The z
    // result is the distance along the view, from -10 to 0, so 10.
    const glm::vec3 centre = cam->WorldToScreenPoint({0, 2, 0}, screen);
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // A view built for the wrong handedness would mirror x and still pass the centre check, so
    // each axis gets a point off the centre.
    EXPECT_GT(cam->WorldToScreenPoint({1, 2, 0}, screen).x, 270.0f) << "+X is right";
    EXPECT_GT(cam->WorldToScreenPoint({0, 3, 0}, screen).y, 480.0f) << "+Y is up";

    // Round trip: whatever distance is taken along the ray, the point must project back to the
    // pixel the ray came from. The 7 is an arbitrary distance.
    const Ray ray = cam->ScreenPointToRay({400, 700}, screen);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    const glm::vec3 back = cam->WorldToScreenPoint(ray.GetPoint(7.0f), screen);
    EXPECT_NEAR(back.x, 400.0f, 0.05f);
    EXPECT_NEAR(back.y, 700.0f, 0.05f);
    const glm::vec3 world = cam->ScreenToWorldPoint({100, 200, 5}, screen);
    const glm::vec3 again = cam->WorldToScreenPoint(world, screen);
    EXPECT_NEAR(again.x, 100.0f, 0.05f);
    EXPECT_NEAR(again.z, 5.0f, 1e-3f);

    // A scaled holder must not squash the view.
    holder.GetTransform().SetLocalScale({2, 2, 2});
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 2, 0}, screen).z, 10.0f, 1e-4f);

    // Main: the tagged camera wins over a deeper untagged one.
    auto& other = h.scene.CreateGameObject("other");
    // While neither camera is tagged, the greater depth decides, so this one is found first; the
    // tag set below then overrides depth.
    other.AddComponent<Camera>()->SetDepth(5);
    EXPECT_EQ(Camera::Main(h.scene), other.GetComponent<Camera>());
    go.SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(h.scene), cam);
}

TEST(ParticleSystem, EmitsByRateByBurstAndOnDemand) {
    Headless h;
    auto& go = h.scene.CreateGameObject("sparks");
    ParticleSettings s;
    s.playOnAwake = false;
    s.rateOverTime = 30.0f;
    // The whole test runs for 2.5 s, so with a lifetime of 10 s no particle expires and the counts
    // below are pure emission.
    s.startLifetime = 10.0f;
    s.duration = 1.0f;
    s.looping = true;
    s.bursts = {{0.5f, 7}};
    auto* ps = go.AddComponent<ParticleSystem>(s);
    h.driver.RunFrames(5);
    EXPECT_EQ(ps->ParticleCount(), 0u) << "not playing";
    ps->Emit(3);
    EXPECT_EQ(ps->ParticleCount(), 3u) << "one-shot works while stopped";
    // Removes the three particles emitted by hand, so that the count after Play starts from zero.
    ps->Clear();

    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    h.driver.RunFrames(60); // one second of 1/60 frames: 30 by rate and one burst of 7
    // The tolerance allows for a particle falling just before or just after the last frame as
    // fractions of 1/60 s add up. A second cycle doubles the sum to 74.
    EXPECT_NEAR(static_cast<double>(ps->ParticleCount()), 37.0, 1.0);
    h.driver.RunFrames(60);
    EXPECT_NEAR(static_cast<double>(ps->ParticleCount()), 74.0, 2.0) << "looping repeats the burst";

    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());
    const auto before = ps->ParticleCount();
    h.driver.RunFrames(30);
    EXPECT_EQ(ps->ParticleCount(), before) << "stopping ends emission, not the live particles";
    ps->Stop(true, ParticleStop::StopEmittingAndClear);
    EXPECT_FALSE(ps->IsAlive());
}

TEST(ParticleSystem, LifetimeGravityAndTheParticleCap) {
    Headless h;
    auto& go = h.scene.CreateGameObject("drops");
    ParticleSettings s;
    s.playOnAwake = false;
    s.startLifetime = 0.5f;
    // No start speed and a point shape leave gravity as the sole cause of movement, so y alone
    // tells how far a particle fell.
    s.startSpeed = 0.0f;
    s.gravityModifier = 1.0f;
    s.shape = ParticleShape::Point;
    s.maxParticles = 5;
    s.simulationSpace = ParticleSpace::World;
    auto* ps = go.AddComponent<ParticleSystem>(s);
    // Asks for 20 with a cap of 5: the surplus is dropped, not queued for later.
    ps->Emit(20);
    EXPECT_EQ(ps->ParticleCount(), 5u);
    h.driver.RunFrames(15); // 0.25 s: fallen about g t^2 / 2
    ASSERT_EQ(ps->ParticleCount(), 5u);
    // The formula gives a drop of about 0.307. Moving in steps of 1/60 s can differ from it by g
    // times the step times t / 2, about 0.020, which the tolerance of 0.03 covers.
    EXPECT_NEAR(ps->Particles()[0].position.y, -0.5f * 9.81f * 0.25f * 0.25f, 0.03f);
    // 15 and 16 frames make 31, about 0.517 s, just past the lifetime of 0.5 s.
    h.driver.RunFrames(16);
    EXPECT_EQ(ps->ParticleCount(), 0u) << "gone after their lifetime";

    std::vector<UiVertex> quads;
    ps->Emit(2);
    ps->BuildVertices({1, 0, 0}, {0, 1, 0}, quads);
    // Each particle becomes two triangles of three vertices, so two particles give 12.
    EXPECT_EQ(quads.size(), 12u);
}

// Contrasts the ways to start: Play leaves a running system alone, Restart always goes back to
// zero and clears the particles, and Play rewinds only after a Stop.
TEST(ParticleSystem, PlayOnAwakeStartsWhenEnabledAndPlayRewinds) {
    Headless h;
    auto& go = h.scene.CreateGameObject("confetti");
    ParticleSettings s;
    s.duration = 2.0f;
    s.looping = false;
    auto* ps = go.AddComponent<ParticleSystem>(s);
    h.driver.Step();
    EXPECT_TRUE(ps->IsPlaying());
    h.driver.RunFrames(30);
    // 30 frames are 0.5 s; the looser bound leaves room for the frame in which the system starts.
    EXPECT_GT(ps->Time(), 0.4f);
    ps->Play();
    EXPECT_GT(ps->Time(), 0.4f) << "Play on a playing system changes nothing";
    ps->Restart();
    EXPECT_FLOAT_EQ(ps->Time(), 0.0f);
    EXPECT_EQ(ps->ParticleCount(), 0u);
    h.driver.RunFrames(30);
    ps->Stop();
    ps->Play();
    EXPECT_FLOAT_EQ(ps->Time(), 0.0f) << "Play after Stop starts a new cycle";
    // 150 frames are 2.5 s, longer than the 2 s duration. The check is on emission, as particles
    // already released may outlive it.
    h.driver.RunFrames(150);
    EXPECT_FALSE(ps->IsEmitting()) << "a non-looping system ends after its duration";
}

TEST(TrailRenderer, DropsPointsAsItMovesFadesThemAndClears) {
    Headless h;
    auto& go = h.scene.CreateGameObject("ball");
    auto* trail = go.AddComponent<TrailRenderer>();
    trail->SetTime(0.25f);
    trail->SetMinVertexDistance(0.05f);
    for (int i = 0; i < 10; ++i) {
        // Each step of 0.1 is twice the minimum distance, so each frame leaves a point. Ten frames
        // take 0.17 s, less than the trail's 0.25 s, so none has expired when they are counted.
        go.GetTransform().SetPosition({i * 0.1f, 0, 0});
        h.driver.Step();
    }
    EXPECT_GE(trail->PositionCount(), 10u);
    EXPECT_NEAR(trail->GetPosition(trail->PositionCount() - 1).x, 0.9f, 1e-5f);
    std::vector<UiVertex> strip;
    trail->BuildVertices({0, 0, -5}, strip);
    // Each pair of neighbouring points is joined by one quad of six vertices, so n points give n -
    // 1 quads.
    EXPECT_EQ(strip.size(), (trail->PositionCount() - 1) * 6);
    // 20 frames are 0.33 s against a trail time of 0.25 s. One point may remain, at the object
    // itself.
    h.driver.RunFrames(20); // standing still for longer than the trail's time: the points expire
    EXPECT_LE(trail->PositionCount(), 1u);

    go.GetTransform().SetPosition({5, 0, 0});
    h.driver.Step();
    trail->Clear();
    EXPECT_EQ(trail->PositionCount(), 0u);
}

TEST(QualitySettings, LevelsClampAndNotify) {
    QualitySettings q;
    int seen = -1;
    // The connection is kept in a variable for the whole test, so the handler stays attached.
    auto c = q.LevelChanged().Connect([&](int level) { seen = level; });
    EXPECT_EQ(q.Level(), QualitySettings::kHigh);
    q.SetLevel(QualitySettings::kLow);
    // Higher numbers mean lower quality: the low level is 2, and it turns shadows off with a
    // resolution of 0.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(q.Current().shadowResolution, 0);
    seen = -1;
    q.SetLevel(2);
    EXPECT_EQ(seen, -1) << "same level: no event";
    LogCapture log;
    // Out of range is clamped to the last level and logged once, not thrown.
    q.SetLevel(9);
    EXPECT_EQ(q.Level(), 2);
    EXPECT_EQ(log.Count("no level 9"), 1u);
    // A rate of 0 is not kept; it reads back as -1.
    q.SetTargetFrameRate(0);
    EXPECT_EQ(q.TargetFrameRate(), -1);
}

} // namespace
} // namespace engine

#include "engine/physics/Cloth.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ClothRenderer.h"

namespace engine {
namespace {

TEST(ClothRenderer, NetMeshFollowsTheSimulatedNodes) {
    Headless h;
    h.runtime.AddSystem<PhysicsWorld>(h.runtime);
    GameObject* ring = nullptr;
    ClothRenderer* net = nullptr;
    Cloth* cloth = nullptr;
    {
        Scene::BuildScope scope(h.scene);
        ring = &h.scene.CreateGameObject("Ring");
        ring->GetTransform().SetPosition({0, 3, 4});
        cloth = ring->AddComponent<Cloth>();
        ClothSettings s;
        // Rows and columns count simulated nodes. The net closes into a ring, so the mesh repeats
        // the first column at the end of each row to close it: 5 rows of 11 vertices for 5 rows of
        // 10 nodes.
        s.rows = 5;
        s.columns = 10;
        cloth->Configure(s);
        net = ring->AddComponent<ClothRenderer>();
    }
    ASSERT_NE(net->GetMesh(), nullptr);
    EXPECT_EQ(net->GetMesh()->VertexCount(), 5u * 11u);
    // The test assigns no material, so this one comes from the renderer itself: drawn from both
    // sides, with holes cut out.
    EXPECT_EQ(net->GetSharedMaterial()->Cull(), CullMode::Off);
    EXPECT_EQ(net->GetSharedMaterial()->Blend(), BlendMode::Cutout);

    // Shake the ring sideways: the free rows swing, and the mesh must show where they went.
    for (int i = 0; i < 30; ++i) {
        ring->GetTransform().SetPosition({0.02f * i, 3, 4});
        h.driver.Step();
    }
    // Compares mesh and nodes row by row. The strides differ, 11 against 10, and the eleventh
    // vertex must sit on node 0 of its row. A failed ASSERT in here leaves only the lambda, so the
    // test itself goes on.
    auto expectMeshOnNodes = [&] {
        const std::vector<glm::vec3> nodes = cloth->LocalNodePositions();
        const auto& mesh = net->GetMesh()->Positions();
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 10; ++c)
                ASSERT_NEAR(glm::length(mesh[r * 11 + c] - nodes[r * 10 + c]), 0.0f, 1e-5f);
            ASSERT_NEAR(glm::length(mesh[r * 11 + 10] - nodes[r * 10]), 0.0f, 1e-5f);
        }
    };
    expectMeshOnNodes();

    // Settled and asleep, then shaken once more: the mesh shows the rest pose and then the swing.
    for (int i = 0; i < 400 && !cloth->IsSleeping(); ++i)
        h.driver.Step();
    // The loop above gives up after 400 frames, about 6.7 s, so a cloth that never settles fails
    // here instead of hanging the test.
    ASSERT_TRUE(cloth->IsSleeping());
    h.driver.Step();
    expectMeshOnNodes();
    // The shaking left the ring at x = 0.58, so this is a sudden jump back, enough to wake the
    // cloth.
    ring->GetTransform().SetPosition({0.0f, 3, 4});
    h.driver.Step();
    h.driver.Step();
    EXPECT_FALSE(cloth->IsSleeping());
    expectMeshOnNodes();

    // Reconfigured to another size: the mesh is rebuilt to match.
    ClothSettings bigger;
    bigger.rows = 6;
    bigger.columns = 12;
    // Changes the grid of a cloth already in use. One frame later the mesh must have the new size,
    // 6 rows of 12 + 1 vertices, not the old buffer with moved points.
    cloth->Configure(bigger);
    h.driver.Step();
    EXPECT_EQ(net->GetMesh()->VertexCount(), 6u * 13u);
}

} // namespace
} // namespace engine

#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

TEST(LineAndSpriteRenderers, BuildGeometryWhereTheirObjectIs) {
    Headless h;
    auto& go = h.scene.CreateGameObject("guide");
    go.GetTransform().SetPosition({0, 0, 10});
    auto* line = go.AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}});
    // Tapers from 0.2 at the first point to nothing at the last. Three points make two segments of
    // six vertices each, hence 12.
    line->SetWidth(0.2f, 0.0f);
    std::vector<UiVertex> strip;
    line->BuildVertices({0, 1, -5}, strip);
    ASSERT_EQ(strip.size(), 12u);
    EXPECT_NEAR(strip[0].position.z, 0.0f, 1e-5f) << "world-space points ignore the object";
    // The line runs along y and is viewed along z, so its width spreads along x and the first two
    // vertices lie 0.2 apart.
    EXPECT_NEAR(std::abs(strip[0].position.x - strip[1].position.x), 0.2f, 1e-5f)
        << "full width at the start";
    // From here the points are relative to the object, so its z of 10 is added to their 0.
    line->SetUseWorldSpace(false);
    // Emptied so that the first vertex read below comes from the second build.
    strip.clear();
    line->BuildVertices({0, 1, -5}, strip);
    EXPECT_NEAR(strip[0].position.z, 10.0f, 1e-5f);

    SpriteAtlas atlas;
    auto* sprite = go.AddComponent<SpriteRenderer>();
    std::vector<UiVertex> quad;
    sprite->BuildVertices(quad);
    EXPECT_TRUE(quad.empty()) << "no sprite, nothing drawn";
    sprite->SetSprite(atlas.Find("coin"));
    sprite->SetPixelsPerUnit(128);
    sprite->BuildVertices(quad);
    ASSERT_EQ(quad.size(), 6u);
    // The first two vertices span the quad's width, so their distance is the sprite's width in
    // pixels divided by the pixels per unit.
    EXPECT_NEAR(quad[1].position.x - quad[0].position.x, 1.0f, 1e-5f) << "128 px at 128 px per unit";
    EXPECT_EQ(quad[0].uv, atlas.Get("coin").UvAt({0, 0}));
}

} // namespace
} // namespace engine
