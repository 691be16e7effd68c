#pragma once
// The audio system: a VoiceMixer on the SDL audio device (float stereo, callback
// mixing) or on a silent device that advances the same voices by the frame time,
// so IsPlaying and end-of-clip behave alike in headless runs. Owns the clip
// library, filled with the synthesised clips at start-up.
//
//   auto& mixer = runtime.AddSystem<AudioMixer>(runtime);
//   source->SetClip(mixer.Clips().Find("NetSwish"));
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/core/RuntimeSystem.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Runtime;

enum class AudioOutput : int {
    Auto = 0,   // the device, or silent when the runtime is headless
    Device = 1, // the device; silent (with one warning line) when there is none
    Silent = 2,
};

struct AudioMixerDef {
    AudioOutput output = AudioOutput::Auto;
    int sampleRate = 48000;
    int voices = 128;              // audio sources that can exist at once
    int deviceBufferFrames = 1024; // ~21 ms at 48 kHz
    bool synthesizeClips = true;
};

class AudioMixer : public RuntimeSystem {
  public:
    explicit AudioMixer(Runtime& runtime, AudioMixerDef def = {});
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    bool IsSilent() const { return _device == 0; }
    int SampleRate() const { return _voices.OutputRate(); }
    AudioClipLibrary& Clips() { return _clips; }
    const AudioClipLibrary& Clips() const { return _clips; }
    void SetMasterVolume(float volume) { _voices.SetMasterVolume(volume); }
    float MasterVolume() const { return _voices.MasterVolume(); }

    // For AudioSource: the voice bank, command sending, and clip lifetime.
    VoiceMixer& Voices() { return _voices; }
    bool Send(const VoiceCommand& command); // one warning line per overflow burst when the ring is full
    // Keeps clip alive until no voice reads it any more (a source dropped it mid-play).
    void Retire(AudioClipPtr clip);
    size_t RetiredCount() const { return _retired.size(); }

    // Silent output: mixes seconds of output (the frame end does this with the
    // unscaled frame time), handing each block to the tap if one is set.
    void AdvanceSilent(double seconds);
    using OutputTap = std::function<void(const float* stereo, size_t frames)>;
    void SetOutputTap(OutputTap tap) { _tap = std::move(tap); }

    void OnFrameEnd() override;

  private:
    static void DeviceCallback(void* user, uint8_t* stream, int bytes);
    bool OpenDevice(const AudioMixerDef& def);
    void CollectRetired();

    Runtime& _runtime;
    VoiceMixer _voices;
    AudioClipLibrary _clips;
    uint32_t _device = 0; // SDL_AudioDeviceID; 0 = silent
    bool _sdlAudioInit = false;
    double _silentFrames = 0.0; // fractional frames carried between frames
    std::vector<float> _scratch;
    OutputTap _tap;
    struct Retired {
        uint64_t seq;
        AudioClipPtr clip;
    };
    std::vector<Retired> _retired;
    bool _overflowWarned = false;
};

} // namespace engine
