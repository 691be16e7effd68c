// Draws small scenes off-screen (a hidden window's context) and checks the read-back pixels.
// Without a display every test skips; CTest also runs this binary under xvfb-run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "engine/render/UiBatch.h"

namespace engine {
namespace {

constexpr int kWidth = 180, kHeight = 320;
const glm::vec4 kClear{0.2f, 0.4f, 0.8f, 1.0f};

struct Frame {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    // x right, y UP from the bottom-left, like the engine's screen points.
    glm::ivec3 At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    glm::ivec3 At(glm::vec3 screen) const {
        return At(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
};

int Brightness(glm::ivec3 c) {
    return c.r + c.g + c.b;
}

class RenderGl : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        options.vsync = false;
        window = Window::Create(options, &error).release();
        if (!window)
            skipReason = error;
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }

    void SetUp() override {
        if (!window)
            GTEST_SKIP() << "no GL context: " << skipReason;
        runtime = std::make_unique<Runtime>();
        runtime->GetScreen().width = kWidth;
        runtime->GetScreen().height = kHeight;
        quality = &runtime->AddSystem<QualitySettings>();
        renderer = &runtime->AddSystem<Renderer>(*runtime);
        renderer->SetPresentToWindow(false);
        BuildScene();
    }
    void TearDown() override {
        if (renderer)
            renderer->ReleaseGl();
        runtime.reset();
    }

    void BuildScene() {
        Scene& scene = runtime->GetScene();
        auto& holder = scene.CreateGameObject("CameraHolder");
        auto& camGo = scene.CreateGameObject("Main Camera", &holder);
        camGo.SetTag("MainCamera");
        camera = camGo.AddComponent<Camera>();
        camera->SetBackgroundColor(kClear);
        camera->SetFieldOfView(50.0f);
        holder.GetTransform().SetPosition({0, 3, -6});
        holder.GetTransform().LookAt({0, 0.3f, 0});

        auto& lightGo = scene.CreateGameObject("Sun");
        light = lightGo.AddComponent<Light>();
        // Travels down and towards the camera: the box's top is lit, its front is not, and
        // its shadow falls on the floor in front of it.
        lightGo.GetTransform().LookAt(glm::vec3(0.3f, -1.0f, -0.8f));
        light->SetShadowStrength(1.0f);

        floorMat = std::make_shared<Material>("floor");
        floorMat->SetColor({0.8f, 0.8f, 0.8f, 1});
        floorMat->SetFloat("_Smoothness", 0.0f);
        auto& floor = scene.CreateGameObject("Floor");
        floor.AddComponent<MeshRenderer>(MeshFactory::Plane(4, 4), floorMat);

        boxMat = std::make_shared<Material>("box");
        boxMat->SetColor({0.9f, 0.3f, 0.2f, 1});
        boxMat->SetFloat("_Smoothness", 0.0f);
        box = &scene.CreateGameObject("Box");
        box->GetTransform().SetPosition({0, 0.5f, 0});
        box->AddComponent<MeshRenderer>(MeshFactory::Box(), boxMat);
    }

    Frame Draw() {
        runtime->Frame(1.0f / 60, 1.0f / 60);
        renderer->Render({kWidth, kHeight});
        Frame f;
        EXPECT_TRUE(renderer->ReadLastFrame(f.rgba, f.width, f.height));
        if (const char* dump = std::getenv("DRIBBLON_RENDER_DUMP")) {
            WritePng(std::string(dump) + "/" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png",
                     f.width, f.height, f.rgba);
        }
        return f;
    }
    glm::vec3 ScreenOf(glm::vec3 world) const { return camera->WorldToScreenPoint(world, {kWidth, kHeight}); }

    static Window* window;
    static std::string skipReason;
    std::unique_ptr<Runtime> runtime;
    QualitySettings* quality = nullptr;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    Light* light = nullptr;
    GameObject* box = nullptr;
    std::shared_ptr<Material> floorMat, boxMat;
};
Window* RenderGl::window = nullptr;
std::string RenderGl::skipReason;

TEST_F(RenderGl, LitSceneHasClearCornersLitTopDarkFrontAndAShadow) {
    const Frame f = Draw();
    ASSERT_EQ(f.width, kWidth);
    ASSERT_EQ(f.height, kHeight);
    const glm::ivec3 clear(glm::round(glm::vec3(kClear) * 255.0f));
    for (glm::ivec2 corner : {glm::ivec2(0, 0), {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}})
        EXPECT_LE(glm::length(glm::vec3(f.At(corner.x, corner.y) - clear)), 3.0f)
            << corner.x << "," << corner.y;

    const glm::ivec3 top = f.At(ScreenOf({0, 1.0f, 0.1f}));
    const glm::ivec3 front = f.At(ScreenOf({0, 0.5f, -0.5f}));
    EXPECT_GT(top.r, top.b) << "the box is red";
    EXPECT_GT(Brightness(top), Brightness(front) + 60) << "lit top against the unlit front";

    const glm::ivec3 shadowed = f.At(ScreenOf({0.15f, 0, -0.9f}));
    const glm::ivec3 lit = f.At(ScreenOf({-1.4f, 0, -0.9f}));
    EXPECT_GT(Brightness(lit), Brightness(shadowed) + 60) << "the box shadows the floor in front of it";
    EXPECT_TRUE(renderer->Stats().shadows);
    EXPECT_GE(renderer->Stats().meshesDrawn, 2u);
    EXPECT_EQ(renderer->LastCamera(), camera);
}

// The shadow pass clears only what casters covered: a caster that moves, stops casting or
// comes back in a remade map must leave no shadow behind.
TEST_F(RenderGl, ShadowsFollowTheirCasterAndLeaveNoneBehind) {
    // The floor casts nothing, as in the game, so the box alone decides what is cleared.
    runtime->GetScene().Find("Floor")->GetComponent<MeshRenderer>()->SetCastShadows(false);
    const glm::vec3 under = ScreenOf({0.15f, 0, -0.9f}), aside = ScreenOf({-1.4f, 0, -0.9f});
    auto shadowedNowhere = [&](const Frame& f) { return std::abs(Brightness(f.At(under)) - Brightness(f.At(aside))) < 30; };
    Frame f = Draw();
    ASSERT_GT(Brightness(f.At(aside)), Brightness(f.At(under)) + 60) << "the box's shadow to start with";

    struct Case {
        const char* name;
        std::function<void()> change, undo;
    };
    MeshRenderer* boxRenderer = box->GetComponent<MeshRenderer>();
    const Case cases[] = {
        {"moved away", [&] { box->GetTransform().SetPosition({1.6f, 0.5f, 1.5f}); },
         [&] { box->GetTransform().SetPosition({0, 0.5f, 0}); }},
        {"stops casting", [&] { boxRenderer->SetCastShadows(false); }, [&] { boxRenderer->SetCastShadows(true); }},
        {"disabled", [&] { boxRenderer->SetEnabled(false); }, [&] { boxRenderer->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_TRUE(shadowedNowhere(Draw())) << c.name;
        EXPECT_TRUE(shadowedNowhere(Draw())) << c.name << ", a frame later";
        c.undo();
        f = Draw();
        EXPECT_GT(Brightness(f.At(aside)), Brightness(f.At(under)) + 60) << c.name << ": the shadow is back";
    }

    // A map remade at another size starts uncleared; after the change both sizes still agree.
    for (int level : {QualitySettings::kMedium, QualitySettings::kHigh}) {
        quality->SetLevel(level);
        f = Draw();
        EXPECT_GT(Brightness(f.At(aside)), Brightness(f.At(under)) + 60) << "level " << level;
        box->GetTransform().SetPosition({1.6f, 0.5f, 1.5f});
        EXPECT_TRUE(shadowedNowhere(Draw())) << "level " << level;
        box->GetTransform().SetPosition({0, 0.5f, 0});
    }
}

TEST_F(RenderGl, LowQualityDropsShadowsAndScalesTheSceneButNotTheFrame) {
    quality->SetLevel(QualitySettings::kLow);
    const Frame f = Draw();
    EXPECT_EQ(f.width, kWidth);
    EXPECT_FALSE(renderer->Stats().shadows);
    EXPECT_EQ(renderer->Stats().sceneSize, glm::ivec2(135, 240));
    const int shadowed = Brightness(f.At(ScreenOf({0.15f, 0, -0.9f})));
    const int lit = Brightness(f.At(ScreenOf({-1.4f, 0, -0.9f})));
    EXPECT_LT(std::abs(lit - shadowed), 30);

    light->SetShadows(LightShadows::None); // what the game does on weak phones
    quality->SetLevel(QualitySettings::kHigh);
    Draw();
    EXPECT_FALSE(renderer->Stats().shadows);
}

TEST_F(RenderGl, MaterialEditsShowAndPrivateCopiesStayPrivate) {
    auto* boxRenderer = box->GetComponent<MeshRenderer>();
    auto& twin = runtime->GetScene().CreateGameObject("Twin");
    twin.GetTransform().SetPosition({-1.3f, 0.5f, 0});
    twin.AddComponent<MeshRenderer>(MeshFactory::Box(), boxMat);
    boxRenderer->GetMaterial()->SetColor({0.1f, 0.9f, 0.1f, 1});
    const Frame f = Draw();
    const glm::ivec3 mine = f.At(ScreenOf({0, 1.0f, 0.1f}));
    const glm::ivec3 other = f.At(ScreenOf({-1.3f, 1.0f, 0.1f}));
    EXPECT_GT(mine.g, mine.r + 50) << "the private copy is green";
    EXPECT_GT(other.r, other.g + 50) << "the shared material stays red";

    boxMat->SetColor("_EmissionColor", {0.0f, 0.0f, 0.8f, 1});
    const glm::ivec3 glowing = Draw().At(ScreenOf({-1.3f, 0.5f, -0.5f}));
    EXPECT_GT(glowing.b, 180) << "emission lights even the unlit side";
}

TEST_F(RenderGl, OverlaysDrawOnTopAtFullResolution) {
    SpriteAtlas atlas;
    quality->SetLevel(QualitySettings::kLow); // scaled scene: the UI must still be sharp and in place
    auto connection = renderer->AddOverlayDrawer([&](UiBatch& batch, const OverlayContext& ctx) {
        EXPECT_EQ(ctx.targetSize, glm::ivec2(kWidth, kHeight));
        EXPECT_TRUE(ctx.hasCamera);
        batch.Begin(glm::ortho(0.0f, float(ctx.targetSize.x), 0.0f, float(ctx.targetSize.y), -1.0f, 1.0f));
        const Sprite& white = atlas.Get("white");
        batch.AddRect({10, 10}, {50, 30}, white.UvAt({0.5f, 0.5f}), white.UvAt({0.5f, 0.5f}), {1, 0, 1, 1},
                      white.texture);
        batch.AddRect({60, 10}, {100, 30}, {0, 0}, {1, 1}, {1, 1, 0, 0.5f},
                      nullptr); // half-transparent yellow
        batch.End();
    });
    const Frame f = Draw();
    EXPECT_EQ(f.At(30, 20), glm::ivec3(255, 0, 255));
    EXPECT_EQ(f.At(10, 10), glm::ivec3(255, 0, 255)) << "pixel-exact edges";
    EXPECT_NE(f.At(9, 9), glm::ivec3(255, 0, 255));
    const glm::ivec3 blended = f.At(80, 20);
    const glm::ivec3 clear(glm::round(glm::vec3(kClear) * 255.0f));
    EXPECT_NEAR(blended.r, (255 + clear.r) / 2, 2);
    EXPECT_NEAR(blended.b, clear.b / 2, 2);
}

TEST_F(RenderGl, ParticlesGlowOverTheScene) {
    auto& fx = runtime->GetScene().CreateGameObject("Sparks");
    fx.GetTransform().SetPosition({1.2f, 1.5f, -1.0f});
    ParticleSettings s;
    s.playOnAwake = false;
    s.startSpeed = 0.0f;
    s.startSize = 0.6f;
    s.startLifetime = 10.0f;
    s.shape = ParticleShape::Point;
    s.startColorMin = s.startColorMax = {1, 1, 0.2f, 1};
    auto* ps = fx.AddComponent<ParticleSystem>(s);
    const glm::vec3 where = ScreenOf({1.2f, 1.5f, -1.0f});
    const int before = Brightness(Draw().At(where));
    ps->Emit(4);
    const int after = Brightness(Draw().At(where));
    EXPECT_GT(after, before + 150);
    EXPECT_EQ(renderer->Stats().particles, 4u);
}

TEST_F(RenderGl, DynamicMeshesRedrawWhenTheirVerticesMove) {
    NetGridDef def;
    def.rows = 4;
    def.columns = 8;
    def.topRadius = 0.6f;
    def.bottomRadius = 0.4f;
    def.height = 0.8f;
    auto net = MeshFactory::NetGrid(def);
    auto netMat = std::make_shared<Material>("net", ShaderKind::Unlit);
    netMat->SetColor({1, 1, 1, 1});
    netMat->SetCull(CullMode::Off);
    auto& go = runtime->GetScene().CreateGameObject("Net");
    go.GetTransform().SetPosition({0, 2.6f, 0});
    go.AddComponent<MeshRenderer>(net, netMat);
    const glm::vec3 probe = ScreenOf({0, 2.3f, -0.5f});
    EXPECT_GT(Brightness(Draw().At(probe)), 700) << "the white net is in front of the sky";

    // Squash every node up into a thin ring: the probe point shows the sky again.
    std::vector<glm::vec3> nodes;
    for (int r = 0; r < def.rows; ++r)
        for (int c = 0; c < def.columns; ++c) {
            const float a = c * 6.2831853f / def.columns;
            nodes.push_back({0.6f * std::cos(a), 0.3f - r * 0.01f, 0.6f * std::sin(a)});
        }
    MeshFactory::UpdateNetGrid(*net, def, nodes);
    EXPECT_LT(Brightness(Draw().At(probe)), 500);
}

} // namespace
} // namespace engine

#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

TEST_F(RenderGl, SpritesInTheSceneShowTheirAtlasPicture) {
    SpriteAtlas atlas;
    auto& go = runtime->GetScene().CreateGameObject("Sign");
    go.GetTransform().SetPosition({-1.3f, 1.6f, 0});
    auto* sprite = go.AddComponent<SpriteRenderer>();
    sprite->SetSprite(atlas.Find("btn_med_green_30px"));
    sprite->SetPixelsPerUnit(96);
    EXPECT_TRUE(atlas.GetTexture().HasCpuCopy());
    for (int frame = 0; frame < 2; ++frame) { // the second frame draws from the GPU copy alone
        const glm::ivec3 c = Draw().At(ScreenOf({-1.3f, 1.6f, 0}));
        EXPECT_GT(c.g, c.r + 80) << frame;
        EXPECT_GT(c.g, c.b + 40) << frame;
        EXPECT_FALSE(atlas.GetTexture().HasCpuCopy()) << "an atlas is not held twice";
    }
}

} // namespace
} // namespace engine

#include "engine/render/Font.h"

namespace engine {
namespace {

// Glyphs added after the cache texture was first uploaded arrive through partial uploads;
// a wrong offset or row length would draw them as garbage or nothing.
TEST_F(RenderGl, GlyphsAddedLaterReachTheGpu) {
    auto font = Font::LoadDefault();
    if (!font->HasAnyFace()) GTEST_SKIP() << "no system font";
    std::u32string text = U"I";
    auto connection = renderer->AddOverlayDrawer([&](UiBatch& batch, const OverlayContext& ctx) {
        batch.Begin(glm::ortho(0.0f, float(ctx.targetSize.x), 0.0f, float(ctx.targetSize.y), -1.0f, 1.0f));
        float pen = 20;
        for (char32_t c : text) {
            const Glyph g = font->GetGlyph(c, 60, true);
            batch.AddRect({pen + g.bearing.x, 40 + g.bearing.y - g.size.y}, {pen + g.bearing.x + g.size.x, 40 + g.bearing.y},
                          {g.uvTopLeft.x, g.uvBottomRight.y}, {g.uvBottomRight.x, g.uvTopLeft.y}, {1, 1, 1, 1},
                          &font->GetTexture());
            pen += g.advance;
        }
        batch.End();
    });
    Draw();
    text = U"I\u2588"; // a full block: solid ink over its whole box
    const Glyph block = font->GetGlyph(U'\u2588', 60, true);
    const float x = 20 + font->GetGlyph(U'I', 60, true).advance + block.bearing.x + block.size.x / 2;
    const float y = 40 + block.bearing.y - block.size.y / 2;
    const Frame f = Draw();
    EXPECT_GT(Brightness(f.At(static_cast<int>(x), static_cast<int>(y))), 740);
}

} // namespace
} // namespace engine

namespace engine {
namespace {

int MaxChannelDifference(const Frame& a, const Frame& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i)
        worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return worst;
}

// Small meshes that share a material are copied into world space and drawn as one call; the
// picture must be the one drawing them one by one gives (private materials never batch
// together). Rotated, mirrored and squashed parts check the normals; the big sphere is above
// the batching limit and draws on its own between batched neighbours. Every third part casts
// no shadow, so only the scene pass copies it into the batch.
TEST_F(RenderGl, BatchedMeshesLookAsDrawnOneByOne) {
    quality->Configure(QualitySettings::kHigh, {"sharp", 1024, true, 1.0f, 0, false});
    box->SetActive(false);
    std::vector<MeshRenderer*> parts;
    for (int i = 0; i < 12; ++i) {
        auto& go = runtime->GetScene().CreateGameObject("Part");
        go.GetTransform().SetPosition({-1.5f + (i % 4) * 1.0f, 0.3f + (i / 4) * 0.5f, -0.5f + (i / 4) * 0.6f});
        go.GetTransform().SetEulerAngles({i * 25.0f, i * 40.0f, 0});
        go.GetTransform().SetLocalScale({0.4f, i % 3 == 0 ? -0.25f : 0.3f, 0.35f});
        parts.push_back(go.AddComponent<MeshRenderer>(i % 2 ? MeshFactory::Sphere() : MeshFactory::Box(), boxMat));
        parts.back()->SetCastShadows(i % 3 != 1);
    }
    auto& big = runtime->GetScene().CreateGameObject("Big");
    big.GetTransform().SetPosition({0.2f, 0.6f, 0.6f});
    big.AddComponent<MeshRenderer>(MeshFactory::Sphere(0.4f, 96, 48), boxMat);
    ASSERT_GT(big.GetComponent<MeshRenderer>()->GetMesh()->VertexCount(), 4096u);

    const Frame batched = Draw();
    const std::size_t batchedCalls = renderer->Stats().drawCalls;
    for (MeshRenderer* part : parts)
        part->GetMaterial(); // a private copy each: no two parts share a state any more
    const Frame separate = Draw();
    EXPECT_GE(renderer->Stats().drawCalls, batchedCalls + 8) << "the parts lost their shared batch";
    EXPECT_LE(MaxChannelDifference(batched, separate), 2);
    EXPECT_GT(Brightness(batched.At(ScreenOf({0.2f, 0.6f, 0.2f}))), 0);
}

// A round mesh far from the camera draws a coarser detail level: far fewer triangles, and the
// picture of the full mesh except at a few silhouette pixels (its facets stray under half a pixel).
TEST_F(RenderGl, DistantRoundMeshesDrawFewerTrianglesForTheSamePicture) {
    quality->Configure(QualitySettings::kHigh, {"sharp", 1024, true, 1.0f, 0, false});
    box->SetActive(false);
    auto& go = runtime->GetScene().CreateGameObject("Ball");
    auto* ball = go.AddComponent<MeshRenderer>(MeshFactory::Sphere(0.5f, 32, 16), boxMat);
    const std::size_t full = ball->GetMesh()->TriangleCount();
    auto trianglesAt = [&](glm::vec3 position) {
        go.GetTransform().SetPosition(position);
        Draw();
        return renderer->Stats().triangles - 2; // less the floor
    };
    EXPECT_EQ(trianglesAt({0, 0.5f, -4.5f}), full) << "close up, every facet shows";
    const std::size_t far = trianglesAt({0, 0.5f, 10});
    EXPECT_LE(far * 4, full);
    const Frame coarse = Draw();
    auto plain = MeshFactory::Sphere(0.5f, 32, 16);
    plain->SetPositions(std::vector<glm::vec3>(plain->Positions())); // an edit drops its levels
    ball->SetMesh(plain);
    const Frame exact = Draw();
    EXPECT_EQ(renderer->Stats().triangles - 2, full);
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            differing += glm::any(glm::greaterThan(glm::abs(coarse.At(x, y) - exact.At(x, y)), glm::ivec3(8)));
    // Only silhouette pixels may flip: fewer than half of those around the ball's outline.
    const float radius = glm::distance(ScreenOf({0, 0.5f, 10}), ScreenOf({0, 1.0f, 10}));
    EXPECT_GT(radius, 5.0f);
    EXPECT_LE(differing, static_cast<int>(3.14159f * radius));
    const glm::ivec3 centre = coarse.At(ScreenOf({0, 0.5f, 10}));
    EXPECT_GT(centre.r, centre.b) << "the red ball, not the sky, is in the picture";
}

// World-space canvases test against the scene's depth: sampled from the scene's depth texture
// (no MSAA, at any scale) or copied under the UI on demand (MSAA).
TEST_F(RenderGl, WorldSpaceQuadsAreHiddenBehindTheSceneAtEveryLevel) {
    const struct {
        const char* name;
        QualityLevel level;
    } cases[] = {
        {"anti-aliased", {"a", 1024, true, 1.0f, 0, true}},
        {"msaa", {"m", 1024, true, 1.0f, 4, false}},
        {"scaled", {"s", 0, false, 0.75f, 0, false}},
        {"scaled msaa", {"sm", 0, false, 0.75f, 2, false}},
    };
    bool depthTested = true;
    auto connection = renderer->AddOverlayDrawer([&](UiBatch& batch, const OverlayContext& ctx) {
        // A magenta wall behind the box and through the floor, facing the camera.
        batch.Begin(ctx.viewProjection, {.depthTest = depthTested});
        const glm::vec3 corners[4] = {{-1.5f, -3, 1.5f}, {1.5f, -3, 1.5f}, {1.5f, 2.5f, 1.5f}, {-1.5f, 2.5f, 1.5f}};
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        batch.AddQuad(corners, uvs, glm::vec4(1, 0, 1, 1), nullptr);
        batch.End();
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quality->Configure(QualitySettings::kHigh, c.level);
        const Frame f = Draw();
        EXPECT_EQ(f.At(ScreenOf({-1.2f, 2.2f, 1.5f})), glm::ivec3(255, 0, 255)) << "the wall shows beside the box";
        const glm::ivec3 front = f.At(ScreenOf({0, 0.5f, -0.5f}));
        EXPECT_GT(front.r, front.b + 20) << "the box hides the wall";
    }
    depthTested = false; // and without depth the wall covers everything
    EXPECT_EQ(Draw().At(ScreenOf({0, 0.5f, -0.5f})), glm::ivec3(255, 0, 255));
}

// A depth-tested span against a depth texture passes exactly where the driver's own LEQUAL
// test would: a quad sloping through the stored depth by about a quarter of a 24-bit step a
// column shows the same pixels both ways, the crossing included.
TEST_F(RenderGl, SampledDepthTestMatchesTheDriversDepthTest) {
    constexpr int kSize = 256;
    auto target = [](bool withDepth, unsigned& colour, unsigned& depth) {
        unsigned fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        if (withDepth) {
            glGenTextures(1, &depth);
            glBindTexture(GL_TEXTURE_2D, depth);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, kSize, kSize, 0, GL_DEPTH_STENCIL,
                         GL_UNSIGNED_INT_24_8, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        }
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        glClearDepth(0.5);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return fbo;
    };
    auto read = [] {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSize) * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    UiBatch batch(true);
    auto drawSlope = [&] {
        // Clip space: depth runs from 0.5 - 2e-6 at the left edge to 0.5 + 2e-6 at the right.
        batch.Begin(glm::mat4(1.0f), {.depthTest = true});
        const glm::vec3 corners[4] = {{-1, -1, -4e-6f}, {1, -1, 4e-6f}, {1, 1, 4e-6f}, {-1, 1, -4e-6f}};
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        batch.AddQuad(corners, uvs, glm::vec4(1, 0, 1, 1), nullptr);
        batch.End();
    };
    unsigned sceneColour = 0, sceneDepth = 0, uiColour = 0, unused = 0;
    const unsigned scene = target(true, sceneColour, sceneDepth);
    drawSlope(); // the driver's test against the bound depth buffer
    const auto driver = read();
    const unsigned ui = target(false, uiColour, unused);
    batch.SetDepthTexture(sceneDepth);
    drawSlope(); // the same test on the sampled depth, into a target without one
    const auto sampled = read();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearDepth(1.0); // as the renderer expects it
    for (unsigned fbo : {scene, ui})
        glDeleteFramebuffers(1, &fbo);
    for (unsigned tex : {sceneColour, sceneDepth, uiColour})
        glDeleteTextures(1, &tex);

    int shown = 0;
    for (std::size_t i = 0; i < driver.size(); i += 4)
        shown += driver[i] == 255;
    EXPECT_GT(shown, kSize * kSize / 4) << "the quad shows left of the crossing";
    EXPECT_LT(shown, kSize * kSize * 3 / 4) << "and is hidden right of it";
    EXPECT_TRUE(driver == sampled) << "the sampled test differs from the driver's";
}

// The post filter softens the scene's edges and nothing else: flat areas keep their colour,
// and the UI drawn after it keeps pixel-exact edges.
TEST_F(RenderGl, PostFilterSmoothsSceneEdgesButNotTheUi) {
    auto connection = renderer->AddOverlayDrawer([&](UiBatch& batch, const OverlayContext& ctx) {
        batch.Begin(glm::ortho(0.0f, float(ctx.targetSize.x), 0.0f, float(ctx.targetSize.y), -1.0f, 1.0f));
        batch.AddRect({10, 10}, {50, 30}, {0, 0}, {1, 1}, {1, 0, 1, 1}, nullptr);
        batch.End();
    });
    quality->Configure(QualitySettings::kHigh, {"sharp", 1024, true, 1.0f, 0, false});
    const Frame sharp = Draw();
    quality->Configure(QualitySettings::kHigh, {"smooth", 1024, true, 1.0f, 0, true});
    const Frame smooth = Draw();
    std::size_t changed = 0;
    for (std::size_t i = 0; i < sharp.rgba.size(); i += 4)
        changed += sharp.rgba[i] != smooth.rgba[i] || sharp.rgba[i + 1] != smooth.rgba[i + 1];
    EXPECT_GT(changed, 20u) << "the box's silhouette was smoothed";
    EXPECT_LT(changed, sharp.rgba.size() / 4 / 10) << "only edges change";
    EXPECT_EQ(smooth.At(ScreenOf({0, 1.0f, 0.1f})), sharp.At(ScreenOf({0, 1.0f, 0.1f})));
    EXPECT_EQ(smooth.At(10, 10), glm::ivec3(255, 0, 255));
    EXPECT_NE(smooth.At(9, 9), glm::ivec3(255, 0, 255));
}

// What reaches the window is the frame, texel for texel (a screenshot reads the off-screen copy).
TEST_F(RenderGl, TheWindowShowsExactlyTheFinalFrame) {
    auto connection = renderer->AddOverlayDrawer([&](UiBatch& batch, const OverlayContext& ctx) {
        batch.Begin(glm::ortho(0.0f, float(ctx.targetSize.x), 0.0f, float(ctx.targetSize.y), -1.0f, 1.0f));
        batch.AddRect({3, 5}, {40, 21}, {0, 0}, {1, 1}, {1, 0.5f, 0, 1}, nullptr);
        batch.End();
    });
    renderer->SetPresentToWindow(true);
    const Frame frame = Draw();
    std::vector<std::uint8_t> shown(frame.rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    std::size_t differing = 0;
    for (int y = 0; y < frame.height; ++y) // GL rows from the bottom; the frame's from the top
        for (int x = 0; x < frame.width; ++x)
            for (int c = 0; c < 3; ++c)
                differing += shown[(static_cast<std::size_t>(y) * frame.width + x) * 4 + c] !=
                             frame.rgba[(static_cast<std::size_t>(frame.height - 1 - y) * frame.width + x) * 4 + c];
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(frame.At(4, 6), glm::ivec3(255, 128, 0));
}

// The mipmaps a texture averages itself are the driver's own, level by level, within one step
// of rounding: for square and oblong pictures, down to 1 x 1.
TEST_F(RenderGl, MipmapsMatchTheDriversWithinRounding) {
    const glm::ivec2 sizes[] = {{64, 64}, {32, 8}, {4, 16}};
    for (const glm::ivec2 size : sizes) {
        Texture texture(size.x, size.y, TextureFilter::Linear, true);
        auto pixels = texture.Pixels();
        for (std::size_t i = 0; i < pixels.size(); ++i) // stripes and noise, each channel its own
            pixels[i] = static_cast<std::uint8_t>((i * 2654435761u >> 7) ^ (i / 4 % 3 ? 0 : 255));
        texture.MarkDirty();
        const unsigned ours = texture.GlHandle();
        unsigned theirs = 0;
        glGenTextures(1, &theirs);
        glBindTexture(GL_TEXTURE_2D, theirs);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        auto read = [](unsigned name, int level, int texels) {
            std::vector<std::uint8_t> rgba(static_cast<std::size_t>(texels) * 4);
            glBindTexture(GL_TEXTURE_2D, name);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            return rgba;
        };
        glm::ivec2 levelSize = size;
        for (int level = 1; levelSize != glm::ivec2(1); ++level) {
            levelSize = glm::max(levelSize / 2, glm::ivec2(1));
            const auto a = read(ours, level, levelSize.x * levelSize.y);
            const auto b = read(theirs, level, levelSize.x * levelSize.y);
            int worst = 0;
            for (std::size_t i = 0; i < a.size(); ++i)
                worst = std::max(worst, std::abs(a[i] - b[i]));
            EXPECT_LE(worst, 1) << size.x << "x" << size.y << " level " << level;
        }
        glDeleteTextures(1, &theirs);
    }
}

} // namespace
} // namespace engine

#include <epoxy/gl.h>

namespace engine {
namespace {

// What the window's back buffer holds now, rows from the top like ReadLastFrame.
Frame WindowPixels() {
    Frame f{{}, kWidth, kHeight};
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(kWidth) * kHeight * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    f.rgba.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(kWidth) * 4;
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(&raw[static_cast<std::size_t>(kHeight - 1 - y) * row], row, &f.rgba[static_cast<std::size_t>(y) * row]);
    return f;
}

// A frame nobody reads back goes straight onto the window: the very picture a kept frame copied
// there shows, at each way the scene reaches it (filtered, resolved, scaled), with a world-space
// wall still hidden where the box stands in front of it.
TEST_F(RenderGl, UnkeptFramesDrawTheSamePictureStraightOntoTheWindow) {
    ASSERT_EQ(window->DrawableSize(), glm::ivec2(kWidth, kHeight));
    renderer->SetPresentToWindow(true);
    bool wall = true;
    auto connection = renderer->AddOverlayDrawer([&wall](UiBatch& batch, const OverlayContext& ctx) {
        if (!wall)
            return;
        batch.Begin(ctx.viewProjection, {.depthTest = true});
        const glm::vec3 corners[4] = {{-1.5f, -3, 1.5f}, {1.5f, -3, 1.5f}, {1.5f, 2.5f, 1.5f}, {-1.5f, 2.5f, 1.5f}};
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        batch.AddQuad(corners, uvs, glm::vec4(1, 0, 1, 1), nullptr);
        batch.End();
    });
    const struct {
        QualityLevel level;
        bool wall;
    } cases[] = {{{"anti-aliased", 1024, true, 1.0f, 0, true}, false},
                 {{"anti-aliased wall", 1024, true, 1.0f, 0, true}, true},
                 {{"msaa wall", 1024, true, 1.0f, 4, false}, true},
                 {{"scaled wall", 0, false, 0.75f, 0, false}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level.name);
        quality->Configure(QualitySettings::kHigh, c.level);
        wall = c.wall;
        renderer->SetKeepLastFrame(true);
        const Frame kept = Draw();
        const Frame copied = WindowPixels();
        EXPECT_EQ(MaxChannelDifference(kept, copied), 0);
        renderer->SetKeepLastFrame(false);
        renderer->Render({kWidth, kHeight});
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
        EXPECT_FALSE(renderer->ReadLastFrame(rgba, width, height)) << "drawn onto the window, not kept";
        const Frame shown = WindowPixels();
        EXPECT_EQ(MaxChannelDifference(copied, shown), 0);
        if (c.wall) {
            EXPECT_EQ(shown.At(ScreenOf({-1.2f, 2.2f, 1.5f})), glm::ivec3(255, 0, 255)) << "the wall beside the box";
            const glm::ivec3 front = shown.At(ScreenOf({0, 0.5f, -0.5f}));
            EXPECT_GT(front.r, front.b + 20) << "the box hides the wall";
        }
    }
}

// The filter marks the flat pixels of each frame anew: a frame after another with the box
// elsewhere is the picture that frame draws first, on the kept target and on the window.
TEST_F(RenderGl, PostFilterEdgesFollowTheSceneFromFrameToFrame) {
    quality->Configure(QualitySettings::kHigh, {"smooth", 1024, true, 1.0f, 0, true});
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "on the window");
        renderer->SetPresentToWindow(!keep);
        renderer->SetKeepLastFrame(keep);
        auto drawAt = [&](float x) {
            box->GetTransform().SetPosition({x, 0.5f, 0});
            runtime->Frame(1.0f / 60, 1.0f / 60);
            renderer->Render({kWidth, kHeight});
            Frame f;
            if (keep)
                EXPECT_TRUE(renderer->ReadLastFrame(f.rgba, f.width, f.height));
            else
                f = WindowPixels();
            return f;
        };
        const Frame first = drawAt(0.6f);
        const Frame moved = drawAt(-0.6f);
        const Frame again = drawAt(0.6f);
        EXPECT_GT(MaxChannelDifference(first, moved), 100);
        EXPECT_EQ(MaxChannelDifference(first, again), 0);
    }
}

// The shadow map keeps unchanged casters' depth from frame to frame and redraws only what
// changed: every frame must match the one a renderer with a new map draws, whatever moved,
// changed in place, stopped casting or came back, and also when the light turns or the map
// is made anew.
TEST_F(RenderGl, KeptShadowMapMatchesOneDrawnAfresh) {
    quality->Configure(QualitySettings::kHigh, {"sharp", 1024, true, 1.0f, 0, false});
    runtime->GetScene().Find("Floor")->GetComponent<MeshRenderer>()->SetCastShadows(false);
    auto moverMat = std::make_shared<Material>("mover");
    moverMat->SetColor({0.2f, 0.4f, 0.9f, 1});
    auto& mover = runtime->GetScene().CreateGameObject("Mover");
    mover.GetTransform().SetPosition({1.5f, 0.3f, 1.2f});
    mover.GetTransform().SetLocalScale(glm::vec3(0.5f));
    mover.AddComponent<MeshRenderer>(MeshFactory::Box(), moverMat);
    NetGridDef def;
    def.rows = 4;
    def.columns = 8;
    def.topRadius = 0.4f;
    def.bottomRadius = 0.3f;
    def.height = 0.6f;
    auto net = MeshFactory::NetGrid(def);
    auto& netGo = runtime->GetScene().CreateGameObject("Net");
    netGo.GetTransform().SetPosition({-0.9f, 1.4f, 0.2f});
    netGo.AddComponent<MeshRenderer>(net, moverMat);
    MeshRenderer* boxRenderer = box->GetComponent<MeshRenderer>();

    auto afresh = [&] {
        Renderer other(*runtime);
        other.SetPresentToWindow(false);
        other.Render({kWidth, kHeight});
        Frame f;
        EXPECT_TRUE(other.ReadLastFrame(f.rgba, f.width, f.height));
        other.ReleaseGl();
        return f;
    };
    struct Step {
        const char* name;
        std::function<void()> change;
        bool drawsNothing = false; // no caster changed: the map is kept whole
    };
    const Step steps[] = {
        {"nothing changed", [] {}, true},
        {"a caster moves into a still one's part of the map", [&] { mover.GetTransform().SetPosition({0.5f, 0.3f, -0.7f}); }},
        {"and on past it", [&] { mover.GetTransform().SetPosition({-0.4f, 0.3f, -0.8f}); }},
        {"it stops", [] {}, true},
        {"a caster's mesh changes in place, within the same bounds",
         [&] {
             // The top and bottom rings stay; the middle ones pull in.
             std::vector<glm::vec3> nodes;
             for (int r = 0; r < def.rows; ++r)
                 for (int c = 0; c < def.columns; ++c) {
                     const float t = static_cast<float>(r) / (def.rows - 1), a = c * 6.2831853f / def.columns;
                     const bool rim = r == 0 || r == def.rows - 1;
                     const float radius = rim ? def.topRadius + (def.bottomRadius - def.topRadius) * t : 0.05f;
                     nodes.push_back({radius * std::cos(a), -def.height * t, radius * std::sin(a)});
                 }
             MeshFactory::UpdateNetGrid(*net, def, nodes);
         }},
        {"a still caster's material turns transparent", [&] { boxMat->SetBlend(BlendMode::Transparent); }},
        {"and opaque again", [&] { boxMat->SetBlend(BlendMode::Opaque); }},
        {"a still caster is disabled", [&] { boxRenderer->SetEnabled(false); }},
        {"and enabled again", [&] { boxRenderer->SetEnabled(true); }},
        {"the light turns", [&] { light->GetTransform().LookAt(light->GetTransform().Position() + glm::vec3(-0.4f, -1.0f, -0.6f)); }},
        {"nothing changed since", [] {}, true},
        {"the GL objects are remade (a new map)", [&] { renderer->ReleaseGl(); }},
    };
    Draw();
    for (const Step& step : steps) {
        step.change();
        const Frame kept = Draw();
        if (step.drawsNothing)
            EXPECT_EQ(renderer->Stats().shadowTriangles, 0u) << step.name;
        else
            EXPECT_GT(renderer->Stats().shadowTriangles, 0u) << step.name;
        EXPECT_EQ(MaxChannelDifference(kept, afresh()), 0) << step.name;
    }
}

} // namespace
} // namespace engine
