#pragma once
// The mixing core shared by the SDL callback and the silent device: a fixed
// bank of voices driven by commands from the main thread.
//
// Hand-over: the main thread never touches a voice. It sends commands through a
// lock-free ring; the audio side drains them at the start of each callback,
// mixes, and publishes per voice (position, which play ended, which clip it
// reads) through atomics. Nothing here allocates after construction, so the
// callback is safe to run on the device thread. A clip pointer inside a command
// stays valid because the sender keeps the clip alive until ClipInUse() says
// no voice reads it any more (see AudioMixer's retire list).
//
// Gain changes, stops, pauses and restarts of an audible voice ramp over
// RAMP_FRAMES instead of jumping, so nothing clicks.
#include "engine/audio/AudioClip.h"
#include "engine/audio/SpscQueue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct VoiceParams {
    float volume = 1.0f; // 0 .. 1
    float pitch = 1.0f;  // playback rate factor, 0 .. 3
    bool loop = false;
    bool mute = false; // silent but still advancing
};

enum class VoiceOp : uint8_t {
    Play = 0, // start clip at frame from the given play id (restarts an audible voice smoothly)
    Stop = 1,
    Pause = 2,
    UnPause = 3,
    SetParams = 4,
    Seek = 5, // move the given play id to frame
};

struct VoiceCommand {
    VoiceOp op = VoiceOp::Stop;
    uint16_t voice = 0;
    uint32_t playId = 0;
    const AudioClip* clip = nullptr;
    VoiceParams params;
    double frame = 0.0; // clip frames
    uint64_t seq = 0;   // set by Send
};

class VoiceMixer {
  public:
    static constexpr int RAMP_FRAMES = 256; // ~5 ms at 48 kHz
    static constexpr uint32_t PLAY_ID_MASK = 0xFFFFFF;

    VoiceMixer(int voiceCount, int outputRate, size_t commandCapacity = 4096);

    int OutputRate() const { return _outputRate; }
    int VoiceCount() const { return static_cast<int>(_voices.size()); }

    // --- main thread ---
    int AcquireVoice();           // -1 when every voice is taken
    void ReleaseVoice(int voice); // stops it and returns it to the bank
    int FreeVoices() const { return static_cast<int>(_free.size()); }
    uint32_t NextPlayId();
    bool Send(VoiceCommand command); // false when the ring is full (command dropped)
    void SetMasterVolume(float volume) { _master.store(volume, std::memory_order_relaxed); }
    float MasterVolume() const { return _master.load(std::memory_order_relaxed); }

    // Published by the audio side; safe to read from any thread.
    bool HasEnded(int voice, uint32_t playId) const;
    // Position in clip frames of playId, false while the voice has not started it yet.
    bool ReadPosition(int voice, uint32_t playId, double& frames) const;
    uint64_t SentSeq() const { return _sentSeq; }
    uint64_t CompletedSeq() const { return _completedSeq.load(std::memory_order_acquire); }
    bool ClipInUse(const AudioClip* clip) const;

    // --- audio side (one thread at a time) ---
    // Device callback: apply pending commands, mix frames, publish.
    void RenderCallback(float* stereoOut, size_t frames);
    // Mixing only; overwrites stereoOut (interleaved L R) with the clamped sum.
    void Mix(float* stereoOut, size_t frames);
    // As Mix for nobody to hear: every voice (position, ramps, ends, pending commands) moves
    // on exactly as mixing would move it, but no sample is read or written.
    void Advance(size_t frames);
    void DrainCommands();
    void Publish();

  private:
    enum class State : uint8_t { Idle, Playing, Paused };
    enum class Pending : uint8_t { None, Stop, Pause, Restart };

    struct Voice {
        const AudioClip* clip = nullptr;
        double pos = 0.0;
        VoiceParams params;
        State state = State::Idle;
        Pending pending = Pending::None;
        uint32_t playId = 0;
        float gain = 0.0f;
        // the play a pending restart switches to
        const AudioClip* nextClip = nullptr;
        uint32_t nextPlayId = 0;
        double nextPos = 0.0;
        uint32_t endedId = 0;
        // Not playing, and published since its last command: nothing of it can change until
        // the next one, so Publish skips it (most of the bank sits idle).
        bool publishedAtRest = false;
    };
    struct Published {
        std::atomic<uint64_t> position{0}; // playId << 40 | frames * 16
        std::atomic<uint32_t> ended{0};
        std::atomic<const AudioClip*> clip{nullptr};
    };

    void Apply(const VoiceCommand& command);
    void StartNow(Voice& v, const AudioClip* clip, uint32_t playId, double pos);
    template <bool OUTPUT> void MixVoice(Voice& v, float* out, size_t frames);
    // CHANNELS 0: no output (Advance).
    template <int CHANNELS> size_t MixRun(Voice& v, float* out, size_t frames);

    int _outputRate;
    std::vector<Voice> _voices;              // audio side only
    std::unique_ptr<Published[]> _published; // written by the audio side
    SpscQueue<VoiceCommand> _queue;
    std::vector<int> _free;    // main thread only
    uint32_t _playCounter = 0; // main thread only
    uint64_t _sentSeq = 0;     // main thread only
    uint64_t _drainedSeq = 0;  // audio side only
    std::atomic<uint64_t> _completedSeq{0};
    std::atomic<float> _master{1.0f};
};

} // namespace engine
