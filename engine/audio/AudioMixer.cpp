#include "engine/audio/AudioMixer.h"

#include "engine/audio/ClipSynthesis.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr size_t SCRATCH_FRAMES = 1024;
}

AudioMixer::AudioMixer(Runtime& runtime, AudioMixerDef def)
    : _runtime(runtime), _voices(def.voices, def.sampleRate), _scratch(SCRATCH_FRAMES * 2) {
    if (def.synthesizeClips)
        AddSynthesizedClips(_clips);
    const bool wantDevice =
        def.output == AudioOutput::Device || (def.output == AudioOutput::Auto && !runtime.IsHeadless());
    if (wantDevice)
        OpenDevice(def);
}

AudioMixer::~AudioMixer() {
    // Closing waits for a running callback, so the voices are safe to drop after it.
    if (_device)
        SDL_CloseAudioDevice(_device);
    if (_sdlAudioInit)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioMixer::OpenDevice(const AudioMixerDef& def) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: no audio device (") + SDL_GetError() + "); sounds are silent");
        return false;
    }
    _sdlAudioInit = true;
    SDL_AudioSpec want{};
    want.freq = def.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(std::clamp(def.deviceBufferFrames, 64, 8192));
    want.callback = &AudioMixer::DeviceCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts when the hardware differs, so the callback always sees float stereo.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
        // The subsystem stays up until the mixer goes: quitting it waits for SDL's device
        // watcher to wake (up to 0.1 s), which would hold up the first frame.
        Log::Warning(std::string("Audio: no audio device (") + SDL_GetError() + "); sounds are silent");
        return false;
    }
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void AudioMixer::DeviceCallback(void* user, uint8_t* stream, int bytes) {
    auto* self = static_cast<AudioMixer*>(user);
    self->_voices.RenderCallback(reinterpret_cast<float*>(stream),
                                 static_cast<size_t>(bytes) / (2 * sizeof(float)));
}

bool AudioMixer::Send(const VoiceCommand& command) {
    if (_voices.Send(command)) {
        _overflowWarned = false;
        return true;
    }
    if (!_overflowWarned)
        Log::Warning("Audio: command queue full; dropping sound commands");
    _overflowWarned = true;
    return false;
}

void AudioMixer::Retire(AudioClipPtr clip) {
    if (clip)
        _retired.push_back({_voices.SentSeq(), std::move(clip)});
}

void AudioMixer::AdvanceSilent(double seconds) {
    // As the device would: this frame's commands first, then the time until the next frame.
    _voices.DrainCommands();
    _silentFrames += std::max(0.0, seconds) * _voices.OutputRate();
    auto frames = static_cast<size_t>(_silentFrames);
    _silentFrames -= static_cast<double>(frames);
    if (!_tap)
        _voices.Advance(frames); // nobody hears a silent device
    while (_tap && frames > 0) {
        const size_t n = std::min(frames, SCRATCH_FRAMES);
        _voices.Mix(_scratch.data(), n);
        _tap(_scratch.data(), n);
        frames -= n;
    }
    _voices.Publish();
}

void AudioMixer::OnFrameEnd() {
    if (IsSilent())
        AdvanceSilent(_runtime.GetTime().UnscaledDeltaTime());
    CollectRetired();
}

void AudioMixer::CollectRetired() {
    if (_retired.empty())
        return;
    const uint64_t done = _voices.CompletedSeq();
    std::erase_if(_retired,
                  [&](const Retired& r) { return r.seq <= done && !_voices.ClipInUse(r.clip.get()); });
}

} // namespace engine
