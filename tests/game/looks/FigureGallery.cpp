// Draws the figures on the training court and saves a screenshot, for looking at them while
// tuning shapes, colours and clips:
//   xvfb-run -a -s "-screen 0 1080x1920x24" looks_gallery --out /tmp/a.png --state Shoot --time 0.27
// Options: --state S (player state, frozen at --time seconds; default: played live),
// --cheer S (the cheerleaders' state), --camera game|front|side|close, --frames N, --red T
// (skin tint 0..1), --sweat R (sweat drops per second).
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowDriver.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenSystem.h"
#include "game/players/FigureBuilder.h"
#include "game/content/GameData.h"
#include "game/content/LooksContent.h"
#include "game/content/PrefabData.h"
#include "game/players/PlayerSweatingController.h"
#include "game/players/PlayerVisuals.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

// Builds the scene first, applies the options straight to the live objects, and only then opens a
// window in which the driver runs the frames and takes the screenshot. Templates are registered
// before the block that instantiates them by name. The exit code is 1 when no window can be made,
// otherwise the driver's own.
int main(int argc, char** argv) {
    std::map<std::string, std::string> opt = {{"--out", "/tmp/gallery.png"}, {"--camera", "game"}, {"--frames", "20"}};
    // Arguments are read in pairs, so a last name without a value is dropped: in "--out a.png
    // --time" only --out counts. A repeated option keeps its last value, and given values replace
    // the defaults above.
    for (int i = 1; i + 1 < argc; i += 2) opt[argv[i]] = argv[i + 1];

    game::GameData data = game::GameData::Load(game::FindDataFolder(argv[0]));
    engine::Runtime runtime;
    runtime.AddSystem<engine::AnimationSystem>(runtime);
    engine::TweenSystem::Of(runtime);
    game::RegisterPrefabs(runtime, data.prefabs);
    game::LoadFigureAnimations(data.folder);
    game::RegisterLooksTemplates(runtime, data);
    engine::Scene& scene = runtime.GetScene();

    engine::GameObject* player = nullptr;
    {
        engine::Scene::BuildScope scope(scene);
        for (const char* name : {"ParkCourt", "MainCamera", "Sun"}) scene.Instantiate(name);
        player = &scene.CreateGameObject("UserPlayer");
        // The value must start with an integer, because std::stoi throws on anything else and
        // nothing here catches it.
        auto& figure = game::BuildFigure(scene, *player, game::FigureDef{.number = opt.count("--number") ? std::stoi(opt["--number"]) : 11});
        game::AddPlayerVisuals(*player, *figure.GetComponent<game::CharacterFigure>());
        const struct { const char* name; glm::vec3 at; float yaw; } places[] = {
            {"Cheerleader", {-3.4f, 0.0f, 9.4f}, 150.0f},
            {"Cheerleader2", {3.4f, 0.0f, 9.4f}, 210.0f},
            {"Cheerleader3", {4.3f, 0.0f, 8.2f}, 220.0f}};
        for (const auto& p : places) {
            auto* c = scene.Instantiate(p.name);
            c->GetTransform().SetPosition(p.at);
            c->GetTransform().SetEulerAngles({0.0f, p.yaw, 0.0f});
        }
    }
    auto* animator = player->GetComponentInChildren<engine::Animator>();
    const float time = opt.count("--time") ? std::stof(opt["--time"]) : 0.0f;
    // The order matters: Tick carries the clip to the wanted moment while the speed still applies,
    // and speed 0 then holds that pose through all the driver's frames. With --time 0.27 the
    // picture shows the clip 0.27 s in. Without --state, --time has no effect.
    if (opt.count("--state")) {
        animator->Play(opt["--state"], 0.0f);
        animator->Tick(time);
        animator->SetSpeed(0.0f);
    }
    // The player's own animator is skipped so that --state stays in force. These animators are not
    // frozen and keep playing.
    if (opt.count("--cheer"))
        for (auto* a : scene.FindObjectsOfType<engine::Animator>())
            if (a != animator) a->Play(opt["--cheer"], 0.0f);
    if (opt.count("--red")) {
        auto* figure = player->GetComponentInChildren<game::CharacterFigure>();
        // The tint goes on a clone, which leaves the original material as it was. The mix is
        // linear: at 0.25 a green channel of 0.6 becomes 0.45.
        auto copy = figure->skin->Clone();
        copy->SetColor("_BaseColor", glm::mix(figure->skin->Color(), glm::vec4(1, 0, 0, 1), std::stof(opt["--red"])));
        figure->SetSkinMaterial(copy);
    }
    if (opt.count("--sweat")) {
        auto* sweat = player->GetComponent<game::PlayerSweatingController>();
        // Starts the particles directly, without any exhaustion having to build up.
        sweat->m_exhaustParticle->Play();
        sweat->m_exhaustParticle->SetRateOverTime(std::stof(opt["--sweat"]));
    }
    if (auto* cam = scene.Find("MainCamera/CameraHolder/Camera")) {
        auto& t = cam->GetTransform();
        // The default "game" matches none of the tests below, so the camera stays where its
        // template put it; an unknown name does the same.
        const std::string c = opt["--camera"];
        if (c == "front") { t.SetPosition({0.0f, 1.2f, 4.6f}); t.SetEulerAngles({2.0f, 180.0f, 0.0f}); }
        if (c == "side") { t.SetPosition({4.6f, 1.2f, 0.0f}); t.SetEulerAngles({2.0f, -90.0f, 0.0f}); }
        if (c == "back") { t.SetPosition({0.0f, 1.2f, -4.6f}); t.SetEulerAngles({2.0f, 0.0f, 0.0f}); }
        if (c == "close") { t.SetPosition({0.0f, 1.6f, -2.2f}); t.SetEulerAngles({8.0f, 0.0f, 0.0f}); }
        if (c == "cheer") { t.SetPosition({0.6f, 1.3f, 5.6f}); t.LookAt({3.0f, 0.95f, 9.6f}); }
    }

    std::string error;
    auto window = engine::Window::Create(engine::WindowOptions{}, &error);
    if (!window) {
        std::fprintf(stderr, "looks_gallery: %s\n", error.c_str());
        return 1;
    }
    auto& renderer = runtime.AddSystem<engine::Renderer>(runtime);
    engine::WindowDriver driver(runtime, *window, renderer);
    engine::WindowDriverOptions options;
    options.maxFrames = std::stoll(opt["--frames"]);
    options.screenshotPath = opt["--out"];
    const int code = driver.Run(options);
    // Must come before the return: locals die in reverse order, so the window goes before the
    // runtime that owns the renderer, and GL objects can only be freed while their context exists.
    renderer.ReleaseGl();
    return code;
}
