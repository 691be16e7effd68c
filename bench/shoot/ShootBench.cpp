// The user's shot: frames from press to a moving marker, and the cost of a frame of the
// real runtime (physics, tweens, UI, the player's figure) while idle, while aiming, and over
// whole shots with the basket and balls in the scene.
#include "tests/game/shoot/ShootRig.h"

#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

namespace {

using shoottest::ShootRig;

void Quiet() { engine::Log::SetMinimumLevel(engine::LogLevel::Error); }

// Frames after the press frame before the marker has moved (0: the press frame moves it).
void BM_InputToMarkerLatencyFrames(benchmark::State& state) {
    Quiet();
    ShootRig rig;
    rig.Exhaust().m_tireSpeed = 0.0f;
    long long total = 0, presses = 0;
    for (auto _ : state) {
        rig.Press();
        int frames = 0;
        while (rig.Fill() <= 0.0f && frames < 60) {
            rig.Frames(1);
            ++frames;
        }
        total += frames;
        ++presses;
        state.PauseTiming();
        rig.Release();
        rig.Frames(2);
        state.ResumeTiming();
    }
    state.counters["latency_frames"] = presses ? static_cast<double>(total) / static_cast<double>(presses) : -1.0;
}
BENCHMARK(BM_InputToMarkerLatencyFrames)->Iterations(50);

void BM_FrameIdle(benchmark::State& state) {
    Quiet();
    ShootRig rig;
    for (auto _ : state) rig.Frames(1);
}
BENCHMARK(BM_FrameIdle);

// Holding: marker, exhaustion, the stamina factors, band rescale, stamina bar, contacts.
void BM_FrameAiming(benchmark::State& state) {
    Quiet();
    ShootRig rig;
    rig.Exhaust().m_tireSpeed = 0.0f; // stays aiming at full speed for as long as it runs
    rig.Press();
    for (auto _ : state) rig.Frames(1);
    rig.Release();
}
BENCHMARK(BM_FrameAiming);

// Whole shots with the basket: press, 40 held frames, release, ball thrown and landing.
void BM_FramePerShotCycle(benchmark::State& state) {
    Quiet();
    ShootRig rig(true);
    rig.NeverTire();
    rig.SetAccuracy(49);
    int phase = 0;
    for (auto _ : state) {
        if (phase == 0)
            rig.nextPointer = true;
        else if (phase == 40)
            rig.nextPointer = false;
        rig.Frames(1);
        phase = (phase + 1) % 100;
    }
}
BENCHMARK(BM_FramePerShotCycle);

} // namespace
