/*
 * Drives the voice mixer by hand, with no audio device. Tests queue commands with Send; a render
 * takes them from the ring, writes interleaved stereo floats and publishes positions, ends and
 * clips in use, which the tests then read back. A play id ties a query to one play of a voice, and
 * the first id a fresh mixer gives out is 1, which many tests write as a literal. Commands carry
 * raw clip pointers, so the test's own shared pointers must outlive the rendering. The last test
 * moves a second mixer without producing output and demands identical state.
 */
#include "engine/audio/VoiceMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr int RATE = 48000;

// With a flat level, interpolation between frames changes nothing, so a wrong output value points
// to gain, summing or fading.
AudioClipPtr Constant(float value, size_t frames, int rate = RATE, int channels = 1) {
    return std::make_shared<AudioClip>("const", rate, channels, std::vector<float>(frames * channels, value));
}

// Drives one VoiceMixer the way the device callback does, keeping the output.
struct Bench {
    // Eight voices, and room for 64 commands waiting between renders.
    VoiceMixer mixer{8, RATE, 64};
    std::vector<float> out;

    // Uses the given voice, or acquires one when the argument is negative. The caller must keep
    // the clip alive, as only its raw pointer is sent. The play id is not returned, but on a new
    // Bench the ids simply count the plays from 1.
    int Play(const AudioClipPtr& clip, VoiceParams params = {}, int voice = -1) {
        if (voice < 0)
            voice = mixer.AcquireVoice();
        mixer.Send({.op = VoiceOp::Play,
                    .voice = uint16_t(voice),
                    .playId = mixer.NextPlayId(),
                    .clip = clip.get(),
                    .params = params});
        return voice;
    }
    // Carries no play id, so tests that seek build their command themselves.
    void Send(VoiceOp op, int voice, VoiceParams params = {}) {
        mixer.Send({.op = op, .voice = uint16_t(voice), .params = params});
    }
    const std::vector<float>& Render(size_t frames) {
        // Filled with -99, far outside the clamped range of -1 to 1, so a sample the mixer fails
        // to write stands out. The returned reference is to this same buffer, and the next Render
        // overwrites it.
        out.assign(frames * 2, -99.0f);
        mixer.RenderCallback(out.data(), frames);
        return out;
    }
    // Frames rendered until the voice's current play ends (or limit).
    size_t FramesUntilEnd(int voice, uint32_t playId, size_t limit) {
        size_t frames = 0;
        while (!mixer.HasEnded(voice, playId) && frames < limit) {
            Render(100);
            frames += 100;
        }
        return frames;
    }
};

} // namespace

TEST(VoiceMixer, SumsVoicesAppliesMasterAndClamps) {
    struct Case {
        std::vector<float> levels;
        float master;
        float expected;
    };
    // The order of master and clamp shows in the fourth case: 1.5 * 0.5 gives 0.75, while clamping
    // first would give 0.5.
    const std::vector<Case> cases{
        {{0.3f, 0.4f}, 1.0f, 0.7f},        {{0.5f, 0.5f, 0.5f}, 1.0f, 1.0f}, // 1.5 clamps
        {{-0.6f, -0.7f}, 1.0f, -1.0f},                                       // -1.3 clamps
        {{0.5f, 0.5f, 0.5f}, 0.5f, 0.75f},                                   // master before the clamp
        {{0.8f, -0.8f}, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Bench b;
        // Owns the clips while the mixer reads them. The vector may reallocate as it grows, but
        // that moves only the shared pointers, not the clips they point to.
        std::vector<AudioClipPtr> clips;
        for (float level : c.levels)
            b.Play(clips.emplace_back(Constant(level, 4800)));
        b.mixer.SetMasterVolume(c.master);
        // The very first frame is compared as well, so a play on an idle voice must start at full
        // level without a fade-in.
        const auto& out = b.Render(256);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_NEAR(out[i], c.expected, 1e-5f) << "sample " << i;
    }
}

TEST(VoiceMixer, PitchAndClipRateSetTheDuration) {
    struct Case {
        float pitch;
        int clipRate;
        size_t expectedFrames; // output frames for a 4800-frame clip
    };
    // Expected length is 4800 * (48000 / clip rate) / pitch. For the last case that is 4800 * 2 /
    // 1.5 = 6400.
    const std::vector<Case> cases{
        {1.0f, RATE, 4800}, {2.0f, RATE, 2400}, {0.5f, RATE, 9600}, {1.0f, 24000, 9600}, {1.5f, 24000, 6400}};
    for (const Case& c : cases) {
        Bench b;
        auto clip = Constant(0.25f, 4800, c.clipRate);
        const int v = b.Play(clip, {.pitch = c.pitch});
        b.out.assign(2, 0.0f);
        size_t frames = 0;
        // Rendering one frame at a time makes the count exact to the frame, and the limit stops
        // the loop if the voice never ends.
        while (!b.mixer.HasEnded(v, 1) && frames < 100000) {
            b.Render(1);
            ++frames;
        }
        // The last frame rendered is the one where the voice ran out.
        EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(c.expectedFrames), 1.0)
            << "pitch " << c.pitch << " rate " << c.clipRate;
    }
}

TEST(VoiceMixer, ResamplingInterpolatesBetweenFrames) {
    Bench b;
    auto ramp =
        std::make_shared<AudioClip>("ramp", RATE, 1, std::vector<float>{0.0f, 0.2f, 0.4f, 0.6f, 0.8f});
    b.Play(ramp, {.pitch = 0.5f});
    const auto& out = b.Render(6);
    // At half pitch the read position moves 0.5 clip frames per output frame. Output 5 therefore
    // reads position 2.5, midway between 0.4 and 0.6.
    const float expected[] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(out[i * 2], expected[i], 1e-5f) << i;
}

TEST(VoiceMixer, StereoClipKeepsChannelsAndMonoFeedsBoth) {
    Bench b;
    auto stereo = std::make_shared<AudioClip>(
        "lr", RATE, 2, std::vector<float>{0.1f, -0.3f, 0.1f, -0.3f, 0.1f, -0.3f, 0.1f, -0.3f});
    auto mono = Constant(0.2f, 4);
    b.Play(stereo);
    b.Play(mono);
    const auto& out = b.Render(2);
    // The mono level 0.2 is added to both sides: 0.1 + 0.2 on the left and -0.3 + 0.2 on the
    // right.
    EXPECT_NEAR(out[0], 0.3f, 1e-6f);
    EXPECT_NEAR(out[1], -0.1f, 1e-6f);
}

TEST(VoiceMixer, LoopWrapsAndNeverEnds) {
    Bench b;
    auto clip = Constant(0.5f, 1000);
    const int v = b.Play(clip, {.loop = true});
    for (int i = 0; i < 35; ++i)
        b.Render(100); // 3.5 lengths
    EXPECT_FALSE(b.mixer.HasEnded(v, 1));
    double pos = 0;
    ASSERT_TRUE(b.mixer.ReadPosition(v, 1, pos));
    // The position is reported within the clip, not as a running total: 3500 frames played modulo
    // 1000 leaves 500.
    EXPECT_NEAR(pos, 500.0, 0.1);
    for (float s : b.Render(64))
        EXPECT_NEAR(s, 0.5f, 1e-6f);
}

TEST(VoiceMixer, StopAndPauseFadeOutWithoutAClick) {
    for (VoiceOp op : {VoiceOp::Stop, VoiceOp::Pause}) {
        Bench b;
        auto clip = Constant(0.8f, 48000);
        const int v = b.Play(clip);
        b.Render(100);
        b.Send(op, v);
        // The extra 50 frames run past the end of the fade, so the last one has to be exactly
        // zero.
        const auto& out = b.Render(VoiceMixer::RAMP_FRAMES + 50);
        float previous = 0.8f;
        for (size_t i = 0; i < out.size(); i += 2) {
            // A straight fade from 0.8 to zero drops by 0.8 / RAMP_FRAMES per frame. A larger drop
            // would be an audible jump, and the next check forbids the level from rising again.
            EXPECT_LE(previous - out[i], 0.8f / VoiceMixer::RAMP_FRAMES + 1e-5f) << "jump at frame " << i / 2;
            EXPECT_LE(out[i], previous + 1e-6f);
            previous = out[i];
        }
        EXPECT_EQ(out[out.size() - 2], 0.0f);
        if (op == VoiceOp::Pause) {
            double pos = 0;
            ASSERT_TRUE(b.mixer.ReadPosition(v, 1, pos));
            b.Render(1000); // paused: the position holds
            double later = 0;
            ASSERT_TRUE(b.mixer.ReadPosition(v, 1, later));
            // Compared without tolerance, because a paused voice must not move at all.
            EXPECT_EQ(pos, later);
            b.Send(VoiceOp::UnPause, v);
            b.Render(1000);
            ASSERT_TRUE(b.mixer.ReadPosition(v, 1, later));
            // The full 1000 frames count, so the position moves on during the fade-in too.
            EXPECT_NEAR(later, pos + 1000.0, 0.1);
            EXPECT_NEAR(b.out[b.out.size() - 2], 0.8f, 1e-5f); // back at full level after the fade-in
        } else {
            // Once the fade has run out, the stopped voice no longer holds the clip.
            EXPECT_FALSE(b.mixer.ClipInUse(clip.get()));
        }
    }
}

// Voices at rest are published once and then skipped until a command reaches them.
TEST(VoiceMixer, AVoiceAtRestReportsEachLaterCommand) {
    Bench b;
    auto clip = Constant(0.5f, 48000);
    const int v = b.Play(clip, {.volume = 0.0f}); // silent, so a pause takes hold at once
    b.Render(100);
    b.Send(VoiceOp::Pause, v);
    b.Render(100);
    // The render before this one applies the pause. This one finds the voice already at rest, so
    // the seek below has to wake a voice that is being skipped.
    b.Render(100);
    b.mixer.Send({.op = VoiceOp::Seek, .voice = uint16_t(v), .playId = 1, .frame = 5000.0});
    b.Render(100);
    double pos = 0;
    ASSERT_TRUE(b.mixer.ReadPosition(v, 1, pos));
    EXPECT_EQ(pos, 5000.0) << "a seek while paused is reported";
    EXPECT_TRUE(b.mixer.ClipInUse(clip.get()));
    b.Send(VoiceOp::Stop, v);
    b.Render(100);
    EXPECT_FALSE(b.mixer.ClipInUse(clip.get())) << "a stop while paused is reported";
    b.Render(100);
    // Passing v reuses the voice instead of acquiring another. It is the second play on this
    // mixer, hence id 2 in the query below.
    const int again = b.Play(clip, {}, v); // the idle voice plays again
    b.Render(100);
    ASSERT_TRUE(b.mixer.ReadPosition(again, 2, pos));
    EXPECT_EQ(pos, 100.0);
}

TEST(VoiceMixer, MuteKeepsAdvancingSilently) {
    Bench b;
    auto clip = Constant(0.5f, 2000);
    const int v = b.Play(clip, {.mute = true});
    for (float s : b.Render(1000))
        EXPECT_EQ(s, 0.0f);
    double pos = 0;
    ASSERT_TRUE(b.mixer.ReadPosition(v, 1, pos));
    EXPECT_NEAR(pos, 1000.0, 0.1);
    // Muted frames count towards the end: 1000 + 1000 uses up the 2000-frame clip.
    b.Render(1000);
    EXPECT_TRUE(b.mixer.HasEnded(v, 1));
}

TEST(VoiceMixer, PlayOnAnAudibleVoiceRestartsAfterAShortFade) {
    Bench b;
    auto first = Constant(0.6f, 48000);
    auto second = Constant(-0.4f, 48000);
    const int v = b.Play(first);
    b.Render(500);
    b.mixer.Send({.op = VoiceOp::Play, .voice = uint16_t(v), .playId = 2, .clip = second.get()});
    // Starts at -1 so that a reported position of 0 can be told from one that was never written.
    double pos = -1;
    // One frame is far too short for the old clip to fade out, yet the new play must already be
    // visible, waiting at position 0.
    b.Render(1);
    EXPECT_TRUE(b.mixer.ReadPosition(v, 2, pos)) << "the new play is reported at once";
    EXPECT_EQ(pos, 0.0);
    const auto& out = b.Render(VoiceMixer::RAMP_FRAMES + 10);
    // Only a few frames remain after the old clip's fade, so the new clip must come in at its full
    // level rather than ramp up over another RAMP_FRAMES.
    EXPECT_NEAR(out[out.size() - 2], -0.4f, 1e-5f);
    EXPECT_FALSE(b.mixer.ClipInUse(first.get()));
    EXPECT_TRUE(b.mixer.ClipInUse(second.get()));
}

TEST(VoiceMixer, FullCommandRingRefusesInsteadOfBlocking) {
    VoiceMixer mixer(2, RATE, 4);
    int accepted = 0;
    for (int i = 0; i < 10; ++i)
        accepted += mixer.Send({.op = VoiceOp::Stop, .voice = 0}) ? 1 : 0;
    // Nothing drains the ring during the loop, so the first four sends fill it and the other six
    // return false. Refused commands do not advance SentSeq.
    EXPECT_EQ(accepted, 4);
    EXPECT_EQ(mixer.SentSeq(), 4u);
    std::vector<float> out(16);
    mixer.RenderCallback(out.data(), 8);
    // The callback has taken all four commands, which brings the completed count level with the
    // sent count and frees room for another send.
    EXPECT_EQ(mixer.CompletedSeq(), 4u);
    EXPECT_TRUE(mixer.Send({.op = VoiceOp::Stop, .voice = 0}));
}

TEST(VoiceMixer, VoicesAreHandedOutOnceUntilReleased) {
    VoiceMixer mixer(3, RATE);
    const int a = mixer.AcquireVoice(), b = mixer.AcquireVoice(), c = mixer.AcquireVoice();
    EXPECT_EQ(mixer.AcquireVoice(), -1);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    mixer.ReleaseVoice(b);
    // All three voices were taken, so the released one is the only one that can come back.
    EXPECT_EQ(mixer.AcquireVoice(), b);
}

// Advancing without output (a silent device, a muted mix) must leave every voice where mixing
// would: same positions to the bit, same ends, same clips in use, after every command.
TEST(VoiceMixer, AdvancingUnheardMovesVoicesExactlyAsMixing) {
    // One command followed by a stretch of rendering. The odd frame counts in the script, such as
    // 333, 1 and 7, make commands land at uneven places in clips and fades.
    struct Step {
        VoiceOp op;
        int voice;
        VoiceParams params;
        int clip = 0; // for Play
        double frame = 0;
        size_t frames = 800; // rendered after the command
    };
    const std::vector<AudioClipPtr> clips{Constant(0.5f, 3000), Constant(0.3f, 2500, 44100),
                                          Constant(0.2f, 1200, RATE, 2), Constant(0.1f, 90000)};
    const VoiceParams plain{}, looped{.loop = true}, quiet{.volume = 0.4f}, fast{.pitch = 1.5f};
    const VoiceParams muted{.mute = true};
    const std::vector<Step> script{
        {VoiceOp::Play, 0, looped, 0},
        {VoiceOp::Play, 1, plain, 1, 0, 333},
        {VoiceOp::Play, 2, fast, 2, 0, 1},
        {VoiceOp::Play, 3, plain, 3, 0, 4096},
        {VoiceOp::SetParams, 0, VoiceParams{.volume = 0.4f, .loop = true}, 0, 0, 100},
        {VoiceOp::Seek, 3, plain, 0, 1234.5},
        {VoiceOp::Pause, 0, looped},
        {VoiceOp::Play, 1, quiet, 2, 0, 2000}, // restart of an audible voice
        {VoiceOp::UnPause, 0, looped, 0, 0, 5000},
        {VoiceOp::SetParams, 3, muted, 0, 0, 7},
        {VoiceOp::Stop, 2, plain},
        {VoiceOp::Play, 2, VoiceParams{.pitch = 0.7f, .loop = true}, 3, 0, 20000},
        {VoiceOp::Stop, 0, plain, 0, 0, 3000},
    };
    Bench mixed, advanced;
    // Latest play id for each voice. It is 0 until the voice's first play, and both mixers must
    // agree on queries with that id as well.
    std::vector<uint32_t> plays(4, 0);
    for (const Step& step : script) {
        VoiceCommand command{
            .op = step.op, .voice = uint16_t(step.voice), .params = step.params, .frame = step.frame};
        if (step.op == VoiceOp::Play) {
            command.clip = clips[static_cast<size_t>(step.clip)].get();
            command.playId = mixed.mixer.NextPlayId();
            // The result is dropped on purpose: the call only keeps this counter in step, since
            // both mixers receive the same command with the same id.
            advanced.mixer.NextPlayId();
            plays[static_cast<size_t>(step.voice)] = command.playId;
        } else if (step.op == VoiceOp::Seek) {
            command.playId = plays[static_cast<size_t>(step.voice)];
        }
        mixed.mixer.Send(command);
        advanced.mixer.Send(command);
        mixed.Render(step.frames);
        // These three calls stand in for RenderCallback. Commands must be drained before advancing
        // so that they apply to these frames, and Publish comes last because the queries below
        // read published state.
        advanced.mixer.DrainCommands();
        advanced.mixer.Advance(step.frames);
        advanced.mixer.Publish();
        for (int v = 0; v < 4; ++v) {
            const uint32_t id = plays[static_cast<size_t>(v)];
            // Both start at -1, so the comparison also holds when neither mixer reports a
            // position.
            double a = -1, b = -1;
            EXPECT_EQ(mixed.mixer.ReadPosition(v, id, a), advanced.mixer.ReadPosition(v, id, b));
            EXPECT_EQ(a, b) << "voice " << v << " after op " << int(step.op);
            EXPECT_EQ(mixed.mixer.HasEnded(v, id), advanced.mixer.HasEnded(v, id)) << "voice " << v;
        }
        for (const AudioClipPtr& clip : clips)
            EXPECT_EQ(mixed.mixer.ClipInUse(clip.get()), advanced.mixer.ClipInUse(clip.get()));
    }
    EXPECT_TRUE(mixed.mixer.HasEnded(1, plays[1])) << "the script reaches the ends";
    // A muted mix writes silence and moves the voices on the same way.
    Bench loud, silent;
    silent.mixer.SetMasterVolume(0.0f);
    const int v = loud.Play(clips[0]);
    silent.Play(clips[0]);
    // Index 10 is the left sample of frame 5, as the output is interleaved.
    EXPECT_GT(loud.Render(1000)[10], 0.4f);
    for (float sample : silent.Render(1000)) ASSERT_EQ(sample, 0.0f);
    double a = 0, b = 0;
    ASSERT_TRUE(loud.mixer.ReadPosition(v, 1, a) && silent.mixer.ReadPosition(v, 1, b));
    EXPECT_EQ(a, b);
}
