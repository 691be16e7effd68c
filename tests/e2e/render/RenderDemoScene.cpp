// A tiny lit scene in a real window: floor, a few primitives, a light with shadows, sparks,
// and an overlay panel with text. Used by the e2e screenshot test; also handy by hand:
//   render_demo_scene [--frames N] [--screenshot FILE]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Cloth.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowDriver.h"
#include "engine/render/Camera.h"
#include "engine/render/ClothRenderer.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/UiBatch.h"

namespace {

using namespace engine;

// Runs a small scene through the same runtime, renderer and window driver that the game uses.
// Command-line options go into the driver's settings, then the window is opened, the systems are
// added and the scene is filled, with this helper making a material for each solid mesh. The
// driver then steps the frames, and an overlay callback adds the 2D panel from an atlas and a font
// owned by main. Those two are captured by reference, so the callback has to go before them at
// shutdown.
std::shared_ptr<Material> Colour(const char* name, glm::vec4 c, float smoothness = 0.2f) {
    auto m = std::make_shared<Material>(name);
    m->SetColor(c);
    m->SetFloat("_Smoothness", smoothness);
    return m;
}

void BuildScene(Runtime& runtime) {
    Scene& scene = runtime.GetScene();
    Scene::BuildScope scope(scene);
    // The holder carries the pose and the camera is its child. From (0, 4, -5) to (0, 1.8, 3) the
    // view drops 2.2 over 8 units, about 15 degrees downwards.
    auto& holder = scene.CreateGameObject("CameraHolder");
    holder.GetTransform().SetPosition({0, 4.0f, -5});
    holder.GetTransform().LookAt({0, 1.8f, 3});
    auto& camGo = scene.CreateGameObject("Main Camera", &holder);
    camGo.SetTag("MainCamera");
    camGo.AddComponent<Camera>()->SetBackgroundColor({0.42f, 0.62f, 0.86f, 1});

    auto& sun = scene.CreateGameObject("Sun");
    sun.GetTransform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>();

    auto& court = scene.CreateGameObject("Court");
    court.AddComponent<MeshRenderer>(MeshFactory::Plane(15, 28),
                                     Colour("wood", {0.85f, 0.62f, 0.36f, 1}, 0.5f));
    auto& ball = scene.CreateGameObject("Ball");
    // Height 0.6 is half the 1.2 scale, so a mesh one unit across just touches y = 0. The crate
    // uses the same pair of numbers; change scale and height together.
    ball.GetTransform().SetPosition({-1.2f, 0.6f, 0});
    ball.GetTransform().SetLocalScale(glm::vec3(1.2f));
    ball.AddComponent<MeshRenderer>(MeshFactory::Sphere(), Colour("ball", {0.93f, 0.45f, 0.12f, 1}, 0.4f));
    auto& crate = scene.CreateGameObject("Crate");
    crate.GetTransform().SetPosition({1.5f, 0.6f, 1});
    crate.GetTransform().SetEulerAngles({0, 30, 0});
    crate.GetTransform().SetLocalScale(glm::vec3(1.2f));
    crate.AddComponent<MeshRenderer>(MeshFactory::Box(), Colour("crate", {0.25f, 0.55f, 0.9f, 1}));
    auto& pole = scene.CreateGameObject("Pole");
    pole.GetTransform().SetPosition({0, 1.5f, 5});
    pole.GetTransform().SetLocalScale({0.2f, 1.5f, 0.2f});
    pole.AddComponent<MeshRenderer>(MeshFactory::Cylinder(), Colour("steel", {0.7f, 0.72f, 0.75f, 1}, 0.8f));
    auto& ring = scene.CreateGameObject("Ring");
    ring.GetTransform().SetPosition({0, 3.05f, 4.5f});
    ring.AddComponent<MeshRenderer>(MeshFactory::Torus(0.45f, 0.04f),
                                    Colour("ring", {0.95f, 0.3f, 0.1f, 1}, 0.7f));

    // A child of the ring with no position of its own, so it follows the ring. Its top radius
    // repeats the torus's 0.45 and has to change with it, or the net leaves the rim.
    auto& net = scene.CreateGameObject("Net", &ring);
    ClothSettings cloth;
    cloth.topRadius = 0.45f;
    cloth.bottomRadius = 0.28f;
    cloth.height = 0.6f;
    net.AddComponent<Cloth>()->Configure(cloth);
    net.AddComponent<ClothRenderer>();

    auto& sparks = scene.CreateGameObject("Sparks");
    // Repeats the ring's position because the sparks are not its child; moving the ring means
    // moving this too.
    sparks.GetTransform().SetPosition({0, 3.05f, 4.5f});
    sparks.GetTransform().SetEulerAngles({-90, 0, 0});
    ParticleSettings s;
    // At 40 a second and at most 1.2 s of life, about 48 sparks are alive at once.
    s.rateOverTime = 40;
    s.startLifetime = {0.6f, 1.2f};
    s.startSpeed = {1.5f, 3.0f};
    s.startSize = {0.1f, 0.25f};
    s.gravityModifier = 0.5f;
    s.startColorMin = {1, 0.8f, 0.3f, 1};
    s.startColorMax = {1, 0.5f, 0.1f, 1};
    // White at both ends, so only the alpha changes, from 1 down to 0.
    s.colorOverLifetime.keys = {{0, glm::vec4(1)}, {1, glm::vec4(1, 1, 1, 0)}};
    s.simulationSpace = ParticleSpace::World;
    sparks.AddComponent<ParticleSystem>(s);
}

} // namespace

int main(int argc, char** argv) {
    WindowDriverOptions options;
    for (int i = 1; i < argc; ++i) {
        // An option given last without its value fails the bounds check and is ignored, as are
        // unknown arguments. The ++i steps over the value so that it is not read as an option.
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            options.maxFrames = std::atoll(argv[++i]);
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc)
            options.screenshotPath = argv[++i];
    }
    Runtime runtime(RuntimeConfig{.headless = false});
    std::string error;
    auto window = Window::Create({.title = "render demo"}, &error);
    if (!window) {
        // The e2e test without a display wants a nonzero exit and exactly one line containing
        // "--headless". That word has to come from the error text, which must bring no newline of
        // its own.
        std::fprintf(stderr, "render_demo_scene: %s\n", error.c_str());
        return 2;
    }
    runtime.AddSystem<PhysicsWorld>(runtime);
    runtime.AddSystem<QualitySettings>();
    auto& renderer = runtime.AddSystem<Renderer>(runtime);
    BuildScene(runtime);

    // A panel with a label, drawn as an overlay the way the UI draws its canvases.
    auto atlas = SpriteAtlas::BuildDefault();
    auto font = Font::LoadDefault();
    auto overlay = renderer.AddOverlayDrawer([&](UiBatch& batch, const OverlayContext& ctx) {
        const glm::vec2 size(ctx.targetSize);
        // The origin is the bottom-left corner with y upwards, one unit per target pixel, so the
        // panel below spans 40 to 140 pixels above the bottom edge.
        batch.Begin(glm::ortho(0.0f, size.x, 0.0f, size.y, -1.0f, 1.0f));
        const Sprite& panel = atlas->Get("btn_med_green_30px");
        // Both corners sample the same point of the sprite, which fills the panel with one flat
        // colour instead of stretching the button's picture.
        batch.AddRect({size.x * 0.2f, 40}, {size.x * 0.8f, 140}, panel.UvAt({0.5f, 0.5f}),
                      panel.UvAt({0.5f, 0.5f}), glm::vec4(1), panel.texture);
        const Sprite& coin = atlas->Get("coin");
        batch.AddRect({size.x * 0.2f + 16, 58}, {size.x * 0.2f + 80, 122}, coin.UvAt({0, 0}),
                      coin.UvAt({1, 1}), glm::vec4(1), coin.texture);
        // 96 is a 16 pixel margin, the 64 pixel coin and another 16 pixel gap. In a picture 540
        // wide the panel starts at 108 and the text at 204.
        float pen = size.x * 0.2f + 96;
        for (char32_t c : Font::DecodeUtf8("PLAY 中文")) {
            const Glyph g = font->GetGlyph(c, 40, true);
            // A glyph without width, such as the space, draws nothing but still advances the pen.
            // The baseline is at 76; the quad's lower corner takes the bottom texture coordinate,
            // since y runs upwards here.
            if (g.size.x > 0)
                batch.AddRect({pen + g.bearing.x, 76 + g.bearing.y - g.size.y},
                              {pen + g.bearing.x + g.size.x, 76 + g.bearing.y},
                              {g.uvTopLeft.x, g.uvBottomRight.y}, {g.uvBottomRight.x, g.uvTopLeft.y},
                              glm::vec4(1), &font->GetTexture());
            pen += g.advance;
        }
        batch.End();
    });

    WindowDriver driver(runtime, *window, renderer);
    const int code = driver.Run(options);
    // The drawer goes first because it refers to the atlas and the font. All GL resources are let
    // go here, while the window still exists: locals die in reverse order, so the window would go
    // before the runtime and its renderer.
    overlay.Reset();
    atlas.reset();
    font.reset();
    renderer.ReleaseGl();
    return code;
}
