// Cost of one physics step (sync, Bullet step, write-back, contacts, callbacks) for a scene
// of 30 bodies and 10 triggers: balls and crates bouncing in a walled pen, nine static
// trigger volumes in their way and a meter marker trigger that code moves every step.
// Variants: bodies kept moving by kicks, bodies left to settle, and the same scene with a
// basket net colliding with one ball; and the net on its own.
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Cloth.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Times world.Step with Google Benchmark. Pen builds the scene and already runs 50 steps in its
// constructor; Run adds settling steps when there are no kicks, clears the callback count, times
// Pen::Step and then reads the counters. Counter components write into the Pen's own contacts
// field, so a Pen has to stay at one address. Marker and ball positions are written before
// world.Step, so the same step works on them.
constexpr float STEP = 0.02f;

struct Counter : Component {
    // Has to be set before the first world step, since the callbacks dereference it without a null
    // test.
    long long* contacts = nullptr;
    void OnTriggerEnter(Collider&) override { ++*contacts; }
    // Staying counts too, so one body inside a trigger can add to the total step after step.
    void OnTriggerStay(Collider&) override { ++*contacts; }
    void OnCollisionEnter(const Collision&) override { ++*contacts; }
};

struct Pen {
    Runtime runtime;
    // Has to be declared after runtime: members are initialised in declaration order and this one
    // is built from it.
    PhysicsWorld& world = runtime.AddSystem<PhysicsWorld>(runtime);
    std::vector<Rigidbody*> bodies;
    GameObject* marker = nullptr;
    long long contacts = 0;
    int step = 0;

    GameObject& Box(const std::string& name, glm::vec3 p, glm::vec3 size, bool trigger) {
        GameObject& o = runtime.GetScene().CreateGameObject(name);
        o.GetTransform().SetPosition(p);
        auto* box = o.AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return o;
    }

    explicit Pen(bool withNet) {
        Box("Floor", {0, -0.5f, 0}, {12, 1, 12}, false);
        Box("WallN", {0, 3, 6}, {12, 7, 0.4f}, false);
        Box("WallS", {0, 3, -6}, {12, 7, 0.4f}, false);
        Box("WallE", {6, 3, 0}, {0.4f, 7, 12}, false);
        Box("WallW", {-6, 3, 0}, {0.4f, 7, 12}, false);
        // A three by three grid, 4 apart: i = 5 gives column 2 and row 1, so x = 4 and z = 0.
        for (int i = 0; i < 9; ++i) {
            GameObject& t = Box("Trigger" + std::to_string(i), {-4.0f + 4.0f * (i % 3), 0.5f, -4.0f + 4.0f * (i / 3)},
                                {2, 1, 2}, true);
            t.AddComponent<Counter>()->contacts = &contacts;
        }
        marker = &Box("Marker", {0, 5, 0}, {0.1f, 0.02f, 0.01f}, true);
        marker->AddComponent<Rigidbody>()->SetIsKinematic(true);
        marker->AddComponent<Counter>()->contacts = &contacts;
        // The marker climbs from 5.00 to 5.99 in 100 steps; this box covers 5.35 to 5.65, so their
        // overlap begins and ends once per climb.
        Box("Band", {0, 5.5f, 0}, {0.1f, 0.3f, 0.01f}, true);

        for (int i = 0; i < 30; ++i) {
            GameObject& o = runtime.GetScene().CreateGameObject("Body" + std::to_string(i));
            o.GetTransform().SetPosition({-4.5f + 0.3f * i, 1.0f + 0.15f * (i % 7), -3.0f + 0.2f * (i % 11)});
            // Makes body 0 a sphere, which the net below relies on when it takes the
            // SphereCollider of bodies[0].
            if (i % 2 == 0) {
                o.AddComponent<SphereCollider>()->SetRadius(0.12f);
            } else {
                o.AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
            }
            o.GetComponent<Collider>()->SetMaterial({.friction = 0.5f, .bounciness = 0.7f});
            auto* rb = o.AddComponent<Rigidbody>();
            rb->SetMass(0.6f);
            rb->SetVelocity({1.5f * ((i % 5) - 2), 2.0f, 1.0f * ((i % 3) - 1)});
            bodies.push_back(rb);
        }
        if (withNet) {
            GameObject& ring = runtime.GetScene().CreateGameObject("Ring");
            ring.GetTransform().SetPosition({-4.5f, 2.5f, -3.0f});
            auto* net = runtime.GetScene().CreateGameObject("Net", &ring).AddComponent<Cloth>();
            net->AddSphereCollider(*bodies[0]->GetGameObject().GetComponent<SphereCollider>());
        }
        for (int i = 0; i < 50; ++i) Step(false);
    }

    void Step(bool kick) {
        ++step;
        marker->GetTransform().SetPosition({0, 5.0f + 0.01f * static_cast<float>(step % 100), 0});
        // Kicks come every half simulated second. At a mass of 0.6 the upward impulse of 1.5 adds
        // 2.5 to a body's speed; the sideways parts cancel out over the 30 bodies, so the crowd as
        // a whole isn't pushed one way.
        if (kick && step % 25 == 0)
            for (size_t i = 0; i < bodies.size(); ++i)
                bodies[i]->AddForce({0.3f * static_cast<float>(i % 5) - 0.6f, 1.5f, 0.2f * static_cast<float>(i % 3) - 0.2f},
                                    ForceMode::Impulse);
        world.Step(STEP);
    }
};

void Run(benchmark::State& state, bool kick, bool withNet) {
    Pen pen(withNet);
    // Adds 8 simulated seconds. With kicks they are skipped, and the first kick falls on the 25th
    // timed step, when step reaches 75.
    if (!kick)
        for (int i = 0; i < 400; ++i) pen.Step(false); // let everything settle and sleep
    // Drops what the warm-up counted, so the per-step average covers only timed steps.
    pen.contacts = 0;
    for (auto _ : state) pen.Step(kick);
    int inPen = 0;
    // Only height is tested: a body resting on the floor has its centre above 0, while one that
    // got outside drops past -0.5.
    for (Rigidbody* rb : pen.bodies) inPen += rb->GetTransform().Position().y > -0.5f;
    state.counters["bodiesInPen"] = benchmark::Counter(inPen);
    state.counters["contacts"] = benchmark::Counter(static_cast<double>(pen.world.ContactCount()));
    state.counters["callbacks/step"] =
        benchmark::Counter(static_cast<double>(pen.contacts), benchmark::Counter::kAvgIterations);
}

// The basket net alone (7 x 16 nodes) with a kinematic ball dropping through it again and again.
void BM_NetWithBallThroughIt(benchmark::State& state) {
    Runtime runtime;
    PhysicsWorld& world = runtime.AddSystem<PhysicsWorld>(runtime);
    GameObject& ring = runtime.GetScene().CreateGameObject("Ring");
    ring.GetTransform().SetPosition({0, 3, 0});
    auto* net = runtime.GetScene().CreateGameObject("Net", &ring).AddComponent<Cloth>();
    GameObject& ball = runtime.GetScene().CreateGameObject("Ball");
    auto* sphere = ball.AddComponent<SphereCollider>();
    sphere->SetRadius(0.12f);
    ball.AddComponent<Rigidbody>()->SetIsKinematic(true);
    net->AddSphereCollider(*sphere);
    int step = 0;
    for (auto _ : state) {
        // Falls 0.06 a step, or 3 per simulated second, from 3.4 to 1.96, then jumps back to the
        // top. It passes the ring's height of 3 between steps 6 and 7.
        ball.GetTransform().SetPosition({0.03f, 3.4f - 0.06f * static_cast<float>(step++ % 25), 0});
        world.Step(STEP);
    }
    benchmark::DoNotOptimize(net->NodePositions().data());
}
BENCHMARK(BM_NetWithBallThroughIt)->Unit(benchmark::kMicrosecond);

void BM_Step30Bodies10Triggers_Moving(benchmark::State& state) { Run(state, true, false); }
void BM_Step30Bodies10Triggers_Settled(benchmark::State& state) { Run(state, false, false); }
void BM_Step30Bodies10Triggers_MovingWithNet(benchmark::State& state) { Run(state, true, true); }

} // namespace

BENCHMARK(BM_Step30Bodies10Triggers_Moving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step30Bodies10Triggers_Settled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step30Bodies10Triggers_MovingWithNet)->Unit(benchmark::kMicrosecond);
