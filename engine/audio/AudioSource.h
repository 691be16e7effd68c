#pragma once
// A playing sound on a scene object: clip, volume, pitch, loop and mute, with
// play/stop/pause. Settings live here on the main thread; each change is sent to
// the mixer's voice as a command, and the voice reports back its position and
// whether it reached the end (see VoiceMixer.h). Disabling the component or
// deactivating its object stops the sound, as the game's engine does.
#include "engine/audio/AudioClip.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioMixer;

class AudioSource : public Component {
  public:
    AudioSource() = default;
    ~AudioSource() override;

    const AudioClipPtr& Clip() const { return _clip; }
    void SetClip(AudioClipPtr clip); // stops the current sound when the clip changes

    float Volume() const { return _params.volume; }
    void SetVolume(float volume); // clamped to 0 .. 1
    float Pitch() const { return _params.pitch; }
    void SetPitch(float pitch); // playback rate, clamped to 0 .. 3; 2 is an octave up and half as long
    bool Loop() const { return _params.loop; }
    void SetLoop(bool loop);
    bool Mute() const { return _params.mute; }
    void SetMute(bool mute); // silent but still advancing

    // From the start (or from the time set while stopped); restarts a playing sound and
    // resumes a paused one.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Playing and not paused; false once a one-shot reached its end.
    bool IsPlaying() const;
    bool IsPaused() const { return _state == State::Paused; }
    // Seconds into the clip.
    float Time() const;
    void SetTime(float seconds);

    void OnDisable() override;
    void OnDestroy() override;

  private:
    enum class State : uint8_t { Stopped, Playing, Paused };

    bool EnsureVoice();
    void ReleaseVoice();
    void SendParams();
    bool Ended() const;

    AudioClipPtr _clip;
    VoiceParams _params;
    State _state = State::Stopped;
    AudioMixer* _mixer = nullptr; // systems outlive the scene's components
    int _voice = -1;
    uint32_t _playId = 0;
    float _startTime = 0.0f; // seconds; where the next Play starts
    float _playStart = 0.0f; // seconds; where the current play started
    bool _clipSent = false;  // the voice may read _clip
    bool _noMixerLogged = false;
};

} // namespace engine
