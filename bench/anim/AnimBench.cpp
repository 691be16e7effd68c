// Cost of animating figures per frame: N figures of 16 joints, each crossfading between two
// looping clips that key every joint, through the real runtime and AnimationSystem.
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace engine;

namespace {

// Every joint gets three rotation keys and two position keys, so with 16 joints a clip holds 32
// tracks' worth of curves, 80 keys in all. The tracks are named J0, J1 and so on, and
// BM_AnimateFigures has to give its joint objects the same names.
AnimationClipPtr Clip(const char* name, float amplitude, int joints) {
    AnimationClipDef def{.name = name, .length = 1.0f, .loop = true};
    for (int j = 0; j < joints; ++j)
        def.tracks.push_back({.joint = "J" + std::to_string(j),
                              .rotations = {{0.0f, Transform::FromEulerDegrees({0, 0, 0})},
                                            {0.3f, Transform::FromEulerDegrees({amplitude, 5, 0})},
                                            {0.7f, Transform::FromEulerDegrees({-amplitude, 0, 5})}},
                              .positions = {{0.0f, {0, 0.1f, 0}}, {0.5f, {0, 0.2f, 0}}}});
    return std::make_shared<const AnimationClip>(std::move(def));
}

} // namespace

static void BM_AnimateFigures(benchmark::State& state) {
    const int figures = static_cast<int>(state.range(0));
    constexpr int JOINTS = 16;
    Runtime runtime;
    runtime.AddSystem<AnimationSystem>(runtime);
    // One controller serves all the figures. Neither transition has a condition on Go, so exit
    // time alone drives A to B and back, and the trigger is never set. The clips last 1 second, so
    // exit time 0.5 and duration 0.4 mean the same as seconds or as fractions of a clip.
    auto controller = std::make_shared<const AnimatorController>(AnimatorControllerDef{
        .name = "bench",
        .parameters = {{.name = "Go", .type = AnimatorParameterType::Trigger}},
        .states = {{.name = "A", .clip = Clip("a", 20, JOINTS)},
                   {.name = "B", .clip = Clip("b", 40, JOINTS)}},
        .transitions = {{.from = 0, .to = 1, .hasExitTime = true, .exitTime = 0.5f, .duration = 0.4f},
                        {.from = 1, .to = 0, .hasExitTime = true, .exitTime = 0.5f, .duration = 0.4f}}});
    for (int f = 0; f < figures; ++f) {
        GameObject* parent = &runtime.GetScene().CreateGameObject("Figure");
        GameObject& root = *parent;
        // Each joint becomes the parent of the next, making one chain 16 deep instead of 16
        // siblings; root keeps the figure's top object while parent moves down.
        for (int j = 0; j < JOINTS; ++j)
            parent = &runtime.GetScene().CreateGameObject("J" + std::to_string(j), parent);
        root.AddComponent<Animator>()->SetController(controller);
    }
    HeadlessDriver driver(runtime);
    for (auto _ : state)
        driver.Step();
    // An item is one figure animated for one frame: 1,000 iterations with 50 figures count as
    // 50,000 items.
    state.SetItemsProcessed(state.iterations() * figures);
}
BENCHMARK(BM_AnimateFigures)->Arg(1)->Arg(10)->Arg(50);
