/*
 * Judges the synthesised clips by their raw samples: level, length, silent edges, loop seams and
 * repeatability. It then covers lookup by name and writing to a WAV file. The clip tests read from
 * one shared map, and the loop flag in the clip infos decides which limits hold, because a
 * one-shot must fade to silence while a loop must join its own start. Rms is the common loudness
 * measure, and the library and writer tests capture the log to count the lines that a failure
 * leaves.
 */
#include "engine/audio/ClipSynthesis.h"
#include "engine/audio/WavWriter.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

using namespace engine;

namespace {

// Every clip is synthesised once for the whole file.
const std::map<std::string, AudioClipPtr, std::less<>>& AllClips() {
    // Built on the first call and kept until the program exits, so references that tests take into
    // the clips stay valid.
    static const auto clips = [] {
        std::map<std::string, AudioClipPtr, std::less<>> m;
        for (const auto& info : SynthesizedClipInfos())
            m[std::string(info.name)] = SynthesizeClip(info.name);
        return m;
    }();
    return clips;
}

// Root mean square of one channel, so samples 0.3 and -0.4 give sqrt(0.25 / 2), about 0.354. The
// range must lie inside the clip and hold at least one frame, since the sum is divided by the
// frame count.
float Rms(const AudioClip& clip, size_t fromFrame, size_t frames, int channel) {
    double sum = 0;
    for (size_t i = fromFrame; i < fromFrame + frames; ++i)
        sum += double(clip.Sample(i, channel)) * clip.Sample(i, channel);
    return static_cast<float>(std::sqrt(sum / static_cast<double>(frames)));
}

} // namespace

TEST(ClipSynthesis, EveryClipIsAudibleBoundedAndShort) {
    // Without a minimum count, an empty list would let the loop below pass without checking
    // anything.
    ASSERT_GE(SynthesizedClipInfos().size(), 15u);
    for (const auto& info : SynthesizedClipInfos()) {
        SCOPED_TRACE(std::string(info.name));
        const AudioClipPtr& clip = AllClips().at(std::string(info.name));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), info.name);
        float peak = 0;
        for (float s : clip->Samples()) {
            // A NaN has to be caught here, because std::max(peak, NaN) returns peak and the limits
            // below would not notice it.
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.2f);
        EXPECT_LE(peak, 0.9f) << "leaves headroom for mixing";
        // A single spike can satisfy the peak check; the average over the whole clip also demands
        // sustained sound.
        EXPECT_GT(Rms(*clip, 0, clip->FrameCount(), 0), 0.01f);
        EXPECT_LE(clip->Length(), info.loop ? 6.0f : 2.5f);
        EXPECT_GE(clip->Length(), 0.05f);
    }
}

TEST(ClipSynthesis, OneShotsStartAndEndAtSilence) {
    for (const auto& info : SynthesizedClipInfos()) {
        if (info.loop)
            continue;
        SCOPED_TRACE(std::string(info.name));
        const AudioClip& clip = *AllClips().at(std::string(info.name));
        const size_t n = clip.FrameCount();
        for (int c = 0; c < clip.Channels(); ++c) {
            EXPECT_LT(std::fabs(clip.Sample(0, c)), 1e-3f);
            EXPECT_LT(std::fabs(clip.Sample(n - 1, c)), 1e-3f);
            // the last 2 ms are a quiet tail, not a cut-off
            EXPECT_LT(Rms(clip, n - clip.SampleRate() / 500, clip.SampleRate() / 500, c), 0.01f);
        }
    }
}

TEST(ClipSynthesis, LoopsAreSeamless) {
    int loops = 0;
    for (const auto& info : SynthesizedClipInfos()) {
        if (!info.loop)
            continue;
        ++loops;
        SCOPED_TRACE(std::string(info.name));
        const AudioClip& clip = *AllClips().at(std::string(info.name));
        const size_t n = clip.FrameCount();
        // A quarter of a second, 12000 frames at 48000 Hz. The clip must be at least this long, or
        // the unsigned n - window below would wrap.
        const size_t window = static_cast<size_t>(clip.SampleRate() / 4);
        for (int c = 0; c < clip.Channels(); ++c) {
            // The jump across the loop point is no bigger than the clip's ordinary steps.
            std::vector<float> steps;
            for (size_t i = 1; i < n; ++i)
                steps.push_back(std::fabs(clip.Sample(i, c) - clip.Sample(i - 1, c)));
            std::sort(steps.begin(), steps.end());
            // The 99.9th percentile is used instead of the maximum, so a stray click inside the
            // clip cannot excuse one at the seam. With 48000 frames there are 47999 steps, the
            // index is 47951, and the 47 steps sorted after it are ignored.
            const float p999 = steps[steps.size() * 999 / 1000];
            EXPECT_LE(std::fabs(clip.Sample(0, c) - clip.Sample(n - 1, c)), p999) << "channel " << c;
            // And the level does not step either.
            const float head = Rms(clip, 0, window, c), tail = Rms(clip, n - window, window, c);
            EXPECT_LT(std::max(head, tail) / std::min(head, tail), 1.6f) << "channel " << c;
        }
    }
    EXPECT_GE(loops, 2);
}

TEST(ClipSynthesis, IsDeterministic) {
    for (auto name : {clips::NET_SWISH, clips::CHEER, clips::ARENA_AMBIENCE}) {
        const AudioClipPtr again = SynthesizeClip(name);
        const auto& first = AllClips().at(std::string(name))->Samples();
        // std::equal gets no end for its second range, so the sizes must match before it runs.
        ASSERT_EQ(again->Samples().size(), first.size());
        EXPECT_TRUE(std::equal(first.begin(), first.end(), again->Samples().begin())) << name;
    }
}

TEST(ClipSynthesis, BouncesDifferInWeight) {
    // Heavier bounces last longer and carry more energy.
    const AudioClip& soft = *AllClips().at("BounceSoft");
    const AudioClip& heavy = *AllClips().at("BounceHeavy");
    EXPECT_GT(heavy.Length(), soft.Length());
    EXPECT_GT(Rms(heavy, 0, heavy.FrameCount(), 0), Rms(soft, 0, soft.FrameCount(), 0));
}

TEST(AudioClipLibrary, FindsByNameAndWarnsOnceForAMissingClip) {
    AudioClipLibrary library;
    AddSynthesizedClips(library);
    EXPECT_EQ(library.Size(), SynthesizedClipInfos().size());
    ASSERT_NE(library.Find(clips::WHISTLE), nullptr);
    EXPECT_EQ(library.Find(clips::WHISTLE)->Name(), "Whistle");
    LogCapture capture;
    EXPECT_EQ(library.Find("Kazoo"), nullptr);
    EXPECT_EQ(capture.Count("Kazoo"), 1u);
    // The count is still one after this second miss, so TryFind adds no line for a name already
    // reported.
    EXPECT_EQ(library.TryFind("Kazoo"), nullptr);
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(SynthesizeClip("Kazoo"), nullptr);
}

TEST(WavWriter, WritesAPlayableHeaderAndTheSamples) {
    const auto path =
        std::filesystem::temp_directory_path() / ("dribblon-" + std::to_string(::getpid()) + ".wav");
    // Two stereo frames; 1.5 lies beyond full scale to exercise the clamp.
    AudioClip clip("t", 24000, 2, {0.5f, -0.5f, 1.5f, -1.0f});
    ASSERT_TRUE(WriteWav(clip, path.string()));
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);
    ASSERT_EQ(bytes.size(), 44u + 8u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(bytes[22], 2);                        // channels
    EXPECT_EQ(bytes[24] | (bytes[25] << 8), 24000); // rate
    // Joins two bytes, low byte first. The cast restores the sign: 0x8001 becomes -32767.
    auto sample = [&](int i) { return int16_t(bytes[44 + 2 * i] | (bytes[45 + 2 * i] << 8)); };
    // 0.5 * 32767 is 16383.5, so the writer has to round; truncating would give 16383.
    EXPECT_EQ(sample(0), 16384);
    EXPECT_EQ(sample(2), 32767) << "clamped";
    EXPECT_EQ(sample(3), -32767);
    LogCapture capture;
    EXPECT_FALSE(WriteWav(clip, "/nonexistent/dir/x.wav"));
    EXPECT_EQ(capture.Lines().size(), 1u);
}
