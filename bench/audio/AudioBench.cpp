// Start-up synthesis cost (all clips, and each one) and the mixing cost per device block.
#include "engine/audio/ClipSynthesis.h"
#include "engine/audio/VoiceMixer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace engine;

static void BM_SynthesizeAllClips(benchmark::State& state) {
    for (auto _ : state) {
        // A new library for each iteration makes every pass synthesize from nothing; building and
        // destroying it is part of the time.
        AudioClipLibrary library;
        AddSynthesizedClips(library);
        benchmark::DoNotOptimize(library.Size());
    }
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond);

static void BM_SynthesizeClip(benchmark::State& state, std::string name) {
    for (auto _ : state)
        benchmark::DoNotOptimize(SynthesizeClip(name));
}

// The bool exists only so that its initializer runs at start-up, which registers one benchmark per
// clip before the benchmarks are run. Each registration takes its own copy of the name as a
// string.
static const bool registered = [] {
    for (const auto& info : SynthesizedClipInfos())
        benchmark::RegisterBenchmark(("BM_SynthesizeClip/" + std::string(info.name)).c_str(),
                                     BM_SynthesizeClip, std::string(info.name))
            ->Unit(benchmark::kMillisecond);
    return true;
}();

// One 1024-frame device block with N voices playing, half of them pitched.
static void BM_MixBlock(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    VoiceMixer mixer(voices, 48000, 4096);
    auto clip = SynthesizeClip(clips::ARENA_AMBIENCE);
    // Odd voices play at pitch 1.3 and even ones at 1.0, so the run with one voice has no pitched
    // voice. Looping keeps them all playing however many blocks are mixed. The command carries a
    // raw pointer, so clip must stay alive through the timed loop.
    for (int v = 0; v < voices; ++v)
        mixer.Send({.op = VoiceOp::Play,
                    .voice = uint16_t(mixer.AcquireVoice()),
                    .playId = mixer.NextPlayId(),
                    .clip = clip.get(),
                    .params = {.volume = 0.1f, .pitch = v % 2 ? 1.3f : 1.0f, .loop = true}});
    std::vector<float> out(1024 * 2);
    for (auto _ : state) {
        mixer.RenderCallback(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    // Items are frames, not voices, so the rates for 1, 16 and 64 voices compare directly.
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(16)->Arg(64);
