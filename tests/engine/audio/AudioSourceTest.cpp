/*
 * Plays clips of constant level through AudioSource components and checks what is heard, what time
 * the source reports and when voices and clips are let go. With a headless runtime, each driver
 * step mixes 1/60 s, or 800 sample frames at 48 kHz, and a tap on the output measures the peak, so
 * lengths can be counted in frames. Changes fade over a short ramp, so the tests often let one
 * frame pass before they read a level. The last tests use SDL's audio drivers instead, where a
 * device thread does the mixing and the main thread must wait for it.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/ClipSynthesis.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace engine;

namespace {

// A headless runtime with a silent mixer and a tap that records the loudest output sample per frame.
struct AudioFixture : ::testing::Test {
    Runtime runtime;
    // Skips the built-in clips, since the tests make their own.
    AudioMixer& mixer = runtime.AddSystem<AudioMixer>(runtime, AudioMixerDef{.synthesizeClips = false});
    HeadlessDriver driver{runtime}; // 1/60 s frames
    float framePeak = 0.0f;

    void SetUp() override {
        mixer.SetOutputTap([this](const float* s, size_t frames) {
            // The output is interleaved stereo, so a block holds two samples for each frame. The
            // peak keeps growing until Step clears it.
            for (size_t i = 0; i < frames * 2; ++i)
                framePeak = std::max(framePeak, std::fabs(s[i]));
        });
    }
    AudioSource& MakeSource(float seconds, float level = 0.5f) {
        auto& go = runtime.GetScene().CreateGameObject("speaker");
        auto* source = go.AddComponent<AudioSource>();
        // Each sample has the same value, so the peak of a frame shows the gain directly: level
        // 0.5 at full volume reads 0.5. The source becomes the clip's only owner.
        source->SetClip(std::make_shared<AudioClip>("tone", 48000, 1,
                                                    std::vector<float>(size_t(seconds * 48000), level)));
        return *source;
    }
    // Steps one frame and returns the loudest sample heard in it.
    float Step() {
        // Cleared first, so the result covers this frame and no earlier one.
        framePeak = 0.0f;
        driver.Step();
        return framePeak;
    }
    // Counts the steps until the source stops. The limit ends the loop for a source that never
    // does, such as a looping one.
    int FramesWhilePlaying(AudioSource& s, int limit = 1000) {
        int frames = 0;
        while (s.IsPlaying() && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(AudioFixture, OneShotPlaysForItsLengthScaledByPitch) {
    struct Case {
        float pitch;
        int frames; // of 1/60 s, for a 0.5 s clip
    };
    // 0.5 s is 24000 samples, or 30 frames of 800. Double pitch reads them twice as fast, in 15
    // frames, and half pitch takes 60.
    for (Case c : {Case{1.0f, 30}, Case{2.0f, 15}, Case{0.5f, 60}}) {
        AudioSource& s = MakeSource(0.5f);
        s.SetPitch(c.pitch);
        s.Play();
        EXPECT_TRUE(s.IsPlaying());
        EXPECT_EQ(FramesWhilePlaying(s), c.frames) << "pitch " << c.pitch;
        // A source that has run out goes back to time 0, ready for the next Play.
        EXPECT_FLOAT_EQ(s.Time(), 0.0f);
    }
}

// Runs the test twice, once resuming with UnPause and once with Play, which must act the same on a
// paused source.
struct PauseFixture : AudioFixture, ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(UnPauseOrPlay, PauseFixture, ::testing::Bool());

TEST_P(PauseFixture, PauseHoldsTheTimeAndUnPauseOrPlayResumes) {
    AudioSource& s = MakeSource(1.0f);
    s.Play();
    for (int i = 0; i < 12; ++i)
        Step();
    EXPECT_NEAR(s.Time(), 0.2f, 1e-3f);
    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(s.IsPaused());
    Step(); // the pause fades out within the frame
    // Read after the fade frame, so that the comparison below starts from a settled time.
    const float pausedAt = s.Time();
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(Step(), 0.0f);
    EXPECT_EQ(s.Time(), pausedAt);
    if (GetParam())
        s.UnPause();
    else
        s.Play(); // Play on a paused source resumes it too
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_GT(Step(), 0.4f);
    // 1 s in all: the rest of the clip after the pause point.
    EXPECT_NEAR(FramesWhilePlaying(s) + 1, std::lround((1.0f - pausedAt) * 60.0f), 1);
}

TEST_F(AudioFixture, StopResetsAndPlayRestartsFromTheTop) {
    AudioSource& s = MakeSource(1.0f);
    s.Play();
    for (int i = 0; i < 20; ++i)
        Step();
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(s.Time(), 0.0f);
    // The time reads 0 at once, but the sound still fades out during this frame, so silence is
    // checked in the next.
    Step();
    EXPECT_EQ(Step(), 0.0f);
    s.Play();
    Step();
    EXPECT_NEAR(s.Time(), 1.0f / 60.0f, 1e-3f);
    // Play on a playing source restarts it, after a fade of the old sound.
    for (int i = 0; i < 10; ++i)
        Step();
    s.Play();
    Step();
    // The old sound fades over the first RAMP_FRAMES of the 800, and the new pass gets what is
    // left of the frame.
    EXPECT_NEAR(s.Time(), (800.0f - VoiceMixer::RAMP_FRAMES) / 48000.0f, 1e-4f);
    // The clip has 48000 - 800 + RAMP_FRAMES samples to go. That is 59 full frames and a part, so
    // a 60th is needed.
    EXPECT_EQ(FramesWhilePlaying(s), 60);
}

TEST_F(AudioFixture, LoopKeepsPlayingAndWrapsTime) {
    AudioSource& s = MakeSource(0.25f);
    s.SetLoop(true);
    s.Play();
    // The peak stays near the clip's 0.5 in every frame, including those in which the loop wraps,
    // once every 15 frames.
    for (int i = 0; i < 100; ++i)
        EXPECT_GT(Step(), 0.4f) << "frame " << i;
    EXPECT_TRUE(s.IsPlaying());
    // 100 frames are six full passes and 0.167 s of the seventh.
    EXPECT_NEAR(s.Time(), std::fmod(100.0f / 60.0f, 0.25f), 1e-3f);
    s.SetLoop(false); // finishes the current pass and ends
    // About five frames of the pass remain. The bound is one full pass, which a source that kept
    // looping would exceed.
    EXPECT_LE(FramesWhilePlaying(s), 15);
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioFixture, MuteSilencesButKeepsTime) {
    AudioSource& s = MakeSource(1.0f);
    s.SetMute(true);
    s.Play();
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(Step(), 0.0f);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.Time(), 0.5f, 1e-3f);
    s.SetMute(false);
    // The gain moves to its new value during this frame; the next one is measured at the full
    // level.
    Step();
    EXPECT_NEAR(Step(), 0.5f, 1e-4f);
    s.SetVolume(0.5f);
    Step();
    // Level 0.5 times volume 0.5.
    EXPECT_NEAR(Step(), 0.25f, 1e-4f);
}

TEST_F(AudioFixture, SourcesMixAndTheSumIsClamped) {
    AudioSource& a = MakeSource(1.0f, 0.3f);
    AudioSource& b = MakeSource(1.0f, 0.45f);
    a.Play();
    b.Play();
    Step();
    EXPECT_NEAR(Step(), 0.75f, 1e-4f);
    AudioSource& c = MakeSource(1.0f, 0.6f);
    c.Play();
    Step();
    // The three levels add up to 1.35, which must come out as exactly 1.
    EXPECT_EQ(Step(), 1.0f);
}

TEST_F(AudioFixture, DeactivatingTheObjectStopsTheSound) {
    AudioSource& s = MakeSource(1.0f);
    s.Play();
    Step();
    s.GetGameObject().SetActive(false);
    // The source counts as stopped at once, though its sound still fades out in the next frame.
    EXPECT_FALSE(s.IsPlaying());
    Step();
    EXPECT_EQ(Step(), 0.0f);
    LogCapture capture;
    s.Play(); // a disabled source cannot play
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(capture.Count("disabled source"), 1u);
}

TEST_F(AudioFixture, SetTimeWhileStoppedStartsThereAndWhilePlayingSeeks) {
    AudioSource& s = MakeSource(1.0f);
    s.SetTime(0.75f);
    s.Play();
    EXPECT_NEAR(s.Time(), 0.75f, 1e-3f);
    // 0.25 s are left after the start at 0.75, which makes 15 frames.
    EXPECT_EQ(FramesWhilePlaying(s), 15);
    // The clip has run out and the time is back at 0, so this plays from the top and not from 0.75
    // again.
    s.Play();
    Step();
    s.SetTime(0.5f);
    Step(); // the seek lands at the frame end, then the frame plays on from there
    EXPECT_NEAR(s.Time(), 0.5f + 1.0f / 60.0f, 1e-3f);
    // After the seek and one frame, 0.5 s less 1/60 s remains: 29 frames.
    EXPECT_EQ(FramesWhilePlaying(s), 29);
}

TEST_F(AudioFixture, ADroppedClipLivesUntilNoVoiceReadsIt) {
    AudioSource& s = MakeSource(1.0f);
    // A weak pointer watches the clip without keeping it alive, so it expires when the source and
    // the mixer have both let go.
    std::weak_ptr<const AudioClip> weak = s.Clip();
    s.Play();
    Step();
    // After this call s refers to a destroyed component, so the test goes on with the weak pointer
    // and the mixer.
    runtime.GetScene().DestroyImmediate(s.GetGameObject());
    EXPECT_FALSE(weak.expired()) << "the voice may still be reading it";
    Step(); // the stop fades within the frame, then the retired clip is let go
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(mixer.RetiredCount(), 0u);
}

TEST_F(AudioFixture, VoicesAreReusedAfterSourcesGo) {
    Runtime small;
    // With two voices for three sources, the third Play has to fail and say why.
    auto& m = small.AddSystem<AudioMixer>(small, AudioMixerDef{.voices = 2, .synthesizeClips = false});
    auto clip = std::make_shared<AudioClip>("c", 48000, 1, std::vector<float>(480, 0.1f));
    auto make = [&] {
        auto* s = small.GetScene().CreateGameObject("s").AddComponent<AudioSource>();
        s->SetClip(clip);
        return s;
    };
    AudioSource* a = make();
    AudioSource* b = make();
    AudioSource* c = make();
    a->Play();
    b->Play();
    LogCapture capture;
    c->Play();
    EXPECT_FALSE(c->IsPlaying());
    EXPECT_EQ(capture.Count("every audio voice is in use"), 1u);
    // The voice comes back with the source's destruction; c can take it without a frame in
    // between.
    small.GetScene().DestroyImmediate(a->GetGameObject());
    c->Play();
    EXPECT_TRUE(c->IsPlaying());
    // Both voices are taken again, by b and c.
    EXPECT_EQ(m.Voices().FreeVoices(), 0);
}

TEST(AudioMixer, ASourceWithoutAMixerLogsOnceAndStaysQuiet) {
    Runtime runtime;
    auto* s = runtime.GetScene().CreateGameObject("s").AddComponent<AudioSource>();
    s->SetClip(std::make_shared<AudioClip>("c", 48000, 1, std::vector<float>(480, 0.1f)));
    LogCapture capture;
    s->Play();
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    // Two calls, one line: the hint isn't repeated on each Play.
    EXPECT_EQ(capture.Count("add an AudioMixer"), 1u);
}

TEST(AudioMixer, SynthesisedClipsAreInItsLibrary) {
    Runtime runtime;
    auto& mixer = runtime.AddSystem<AudioMixer>(runtime);
    EXPECT_TRUE(mixer.IsSilent()) << "a headless runtime gets the silent device";
    // Walks the list of clip names, so a clip added to it is covered without a change here.
    for (const auto& info : SynthesizedClipInfos())
        EXPECT_NE(mixer.Clips().TryFind(info.name), nullptr) << info.name;
}

// The device path, through SDL's own drivers: none at all, and the disk writer.
TEST(AudioMixer, MissingDeviceFallsBackToSilentWithOneWarning) {
    // Set before the mixer is created, because SDL reads the variable when audio starts, and
    // removed right after, so that later tests get the normal driver.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture capture;
    Runtime runtime(RuntimeConfig{.headless = false});
    auto& mixer = runtime.AddSystem<AudioMixer>(runtime, AudioMixerDef{.synthesizeClips = false});
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(mixer.IsSilent());
    // An ASSERT, since the next line reads the first entry.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(capture.Count("no audio device"), 1u);
    // Playback still behaves.
    auto* s = runtime.GetScene().CreateGameObject("s").AddComponent<AudioSource>();
    // 4800 samples are 0.1 s, exactly the six frames run below, so the clip has to end although
    // there is no device.
    s->SetClip(std::make_shared<AudioClip>("c", 48000, 1, std::vector<float>(4800, 0.1f)));
    s->Play();
    HeadlessDriver(runtime).RunFrames(6);
    EXPECT_FALSE(s->IsPlaying());
}

TEST(AudioMixer, DeviceCallbackMixesOnTheAudioThread) {
    // The process id keeps test runs at the same time from writing to one file.
    const auto file =
        std::filesystem::temp_directory_path() / ("dribblon-audio-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1); // ms between blocks: run ahead of real time
    {
        // The inner block destroys the runtime and its mixer before the file is read back, so that
        // the device no longer writes to it.
        Runtime runtime(RuntimeConfig{.headless = false});
        auto& mixer = runtime.AddSystem<AudioMixer>(
            runtime, AudioMixerDef{.deviceBufferFrames = 512, .synthesizeClips = false});
        unsetenv("SDL_AUDIODRIVER");
        if (mixer.IsSilent())
            GTEST_SKIP() << "this SDL build has no disk audio driver";
        auto* s = runtime.GetScene().CreateGameObject("s").AddComponent<AudioSource>();
        s->SetClip(std::make_shared<AudioClip>("c", 48000, 1, std::vector<float>(4800, 0.25f)));
        s->Play();
        HeadlessDriver driver(runtime);
        // The device thread moves the clip on, not the steps, so the loop sleeps to give it time.
        // It gives up after 400 rounds rather than hang.
        for (int i = 0; i < 400 && s->IsPlaying(); ++i) {
            driver.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_FALSE(s->IsPlaying()) << "the callback reached the end of the clip";
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float v;
    // Reads the raw output back as 32-bit floats, one sample at a time; an incomplete value at the
    // end is dropped.
    while (in.read(reinterpret_cast<char*>(&v), sizeof v))
        samples.push_back(v);
    std::filesystem::remove(file);
    size_t loud = 0;
    // Samples at the clip's level count; the silence around it and the ramps don't match.
    for (float x : samples)
        loud += std::fabs(x - 0.25f) < 1e-4f ? 1 : 0;
    // The mono clip goes to two channels, so 9600 samples are expected, less one ramp's length in
    // each channel.
    EXPECT_GE(loud, 2u * 4800u - 2u * VoiceMixer::RAMP_FRAMES)
        << "both channels of the clip reached the device";
}

// Main-thread churn while the device thread mixes: run under TSan to check the hand-over.
TEST(AudioMixer, SourcesChurnWhileTheDeviceMixes) {
    const auto file =
        std::filesystem::temp_directory_path() / ("dribblon-churn-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    {
        Runtime runtime(RuntimeConfig{.headless = false});
        auto& mixer = runtime.AddSystem<AudioMixer>(
            runtime, AudioMixerDef{.deviceBufferFrames = 256, .synthesizeClips = false});
        unsetenv("SDL_AUDIODRIVER");
        if (mixer.IsSilent())
            GTEST_SKIP() << "this SDL build has no disk audio driver";
        std::vector<AudioSource*> sources;
        // The sources start without a clip, so Play, Pause and Stop also run on empty ones until
        // case 0 comes up.
        for (int i = 0; i < 12; ++i)
            sources.push_back(runtime.GetScene().CreateGameObject("s").AddComponent<AudioSource>());
        HeadlessDriver driver(runtime);
        Random& random = runtime.GetRandom();
        for (int frame = 0; frame < 200; ++frame) {
            for (AudioSource* s : sources) {
                switch (random.Range(0, 6)) {
                case 0: // a fresh clip each time, dropped by the source while the device may read it
                    // The source held the sole reference to its old clip, so replacing it leaves
                    // the mixer to keep that clip while a voice still reads it.
                    s->SetClip(std::make_shared<AudioClip>("c", 48000, 1, std::vector<float>(2400, 0.05f)));
                    break;
                case 1:
                    s->Play();
                    break;
                case 2:
                    s->Stop();
                    break;
                case 3:
                    s->Pause();
                    break;
                case 4:
                    s->UnPause();
                    break;
                default:
                    s->SetVolume(random.Range(0.0f, 1.0f));
                    break;
                }
            }
            driver.Step();
            // A short pause, so the device thread gets to mix between the changes of one frame and
            // the next.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        // The sources go first, while the runtime still runs, so their last clips retire through
        // the mixer like the others.
        for (AudioSource* s : sources)
            runtime.GetScene().DestroyImmediate(s->GetGameObject());
        // Letting go takes both frames here and progress on the device thread, so this steps and
        // waits until the count is zero, for 200 rounds at most.
        for (int i = 0; i < 200 && mixer.RetiredCount() > 0; ++i) {
            driver.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(mixer.RetiredCount(), 0u) << "every dropped clip is let go once no voice reads it";
        // No voice may stay taken after its source is gone, or later sounds would run out of
        // voices.
        EXPECT_EQ(mixer.Voices().FreeVoices(), mixer.Voices().VoiceCount());
    }
    std::filesystem::remove(file);
}

} // namespace
