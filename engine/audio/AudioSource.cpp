/*
 * Drives one mixer voice: calls update the state kept here and send commands, and the voice is
 * asked for its end and position by play id. The voice is acquired at the first successful Play
 * and kept through stops until destruction. _state holds only what was requested; a clip that runs
 * out leaves it at Playing, so queries pair it with Ended(). A clip already sent goes to the mixer
 * when dropped, as the voice may still be reading it.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>

namespace engine {

AudioSource::~AudioSource() {
    ReleaseVoice();
}

void AudioSource::OnDisable() {
    Stop();
}

// The destructor releases too; whichever comes second finds _voice at -1 and does nothing.
void AudioSource::OnDestroy() {
    ReleaseVoice();
}

bool AudioSource::EnsureVoice() {
    if (_voice >= 0)
        return true;
    if (!_mixer)
        _mixer = GetRuntime().GetSystem<AudioMixer>();
    if (!_mixer) {
        if (!_noMixerLogged)
            Log::Error("AudioSource: add an AudioMixer system to the runtime before playing sounds");
        _noMixerLogged = true;
        return false;
    }
    _voice = _mixer->Voices().AcquireVoice();
    if (_voice < 0) {
        Log::Warning("AudioSource: every audio voice is in use; \"" + GetGameObject().Name() +
                     "\" stays silent");
        return false;
    }
    return true;
}

void AudioSource::ReleaseVoice() {
    if (_voice < 0 || !_mixer)
        return;
    _mixer->Voices().ReleaseVoice(_voice);
    // Passes a copy, so this source keeps its clip and can play it again on a new voice.
    if (_clipSent)
        _mixer->Retire(_clip);
    _clipSent = false;
    _voice = -1;
    _state = State::Stopped;
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == _clip)
        return;
    // Stop must precede Retire, which stamps the clip with the last command sent; the clip is then
    // held until the Stop has been handled.
    if (_state != State::Stopped)
        Stop();
    if (_clipSent && _mixer)
        _mixer->Retire(std::move(_clip));
    _clipSent = false;
    _clip = std::move(clip);
    _startTime = 0.0f;
}

void AudioSource::SetVolume(float volume) {
    _params.volume = std::clamp(volume, 0.0f, 1.0f);
    SendParams();
}

void AudioSource::SetPitch(float pitch) {
    _params.pitch = std::clamp(pitch, 0.0f, 3.0f);
    SendParams();
}

void AudioSource::SetLoop(bool loop) {
    _params.loop = loop;
    SendParams();
}

void AudioSource::SetMute(bool mute) {
    _params.mute = mute;
    SendParams();
}

void AudioSource::SendParams() {
    if (_voice < 0 || _state == State::Stopped)
        return; // Play sends them
    _mixer->Send({.op = VoiceOp::SetParams, .voice = static_cast<uint16_t>(_voice), .params = _params});
}

void AudioSource::Play() {
    if (!_clip)
        return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource: cannot play on the disabled source of \"" + GetGameObject().Name() + "\"");
        return;
    }
    if (!EnsureVoice())
        return;
    // A paused source whose clip has ended falls through and starts afresh.
    if (_state == State::Paused && !Ended()) { // as the game's engine: Play on a paused source resumes it
        UnPause();
        return;
    }
    _playId = _mixer->Voices().NextPlayId();
    // Position in the clip's own frames, not the output's: 0.5 s at 44100 Hz is frame 22050.
    const double frame = static_cast<double>(_startTime) * _clip->SampleRate();
    _playStart = _startTime;
    // A start time serves one Play; the next begins at 0 unless SetTime is called again.
    _startTime = 0.0f;
    _clipSent = true;
    _state = State::Playing;
    _mixer->Send({.op = VoiceOp::Play,
                  .voice = static_cast<uint16_t>(_voice),
                  .playId = _playId,
                  .clip = _clip.get(),
                  .params = _params,
                  .frame = frame});
}

void AudioSource::Stop() {
    // Cleared even when already stopped, so SetTime followed by Stop makes Play begin at 0.
    _startTime = 0.0f;
    if (_state == State::Stopped)
        return;
    _state = State::Stopped;
    if (_voice >= 0)
        _mixer->Send({.op = VoiceOp::Stop, .voice = static_cast<uint16_t>(_voice)});
}

void AudioSource::Pause() {
    if (_state != State::Playing || Ended())
        return;
    _state = State::Paused;
    _mixer->Send({.op = VoiceOp::Pause, .voice = static_cast<uint16_t>(_voice)});
}

void AudioSource::UnPause() {
    if (_state != State::Paused)
        return;
    _state = State::Playing;
    _mixer->Send({.op = VoiceOp::UnPause, .voice = static_cast<uint16_t>(_voice)});
}

bool AudioSource::Ended() const {
    return _voice >= 0 && _mixer->Voices().HasEnded(_voice, _playId);
}

bool AudioSource::IsPlaying() const {
    return _state == State::Playing && !Ended();
}

float AudioSource::Time() const {
    if (_state == State::Stopped || !_clip)
        return _startTime;
    if (Ended())
        return 0.0f;
    double frames = 0.0;
    if (!_mixer->Voices().ReadPosition(_voice, _playId, frames))
        return _playStart; // the mixer has not started it yet
    return static_cast<float>(frames / _clip->SampleRate());
}

void AudioSource::SetTime(float seconds) {
    if (!_clip)
        return;
    // Kept just short of the end so that a seek lands inside the clip: asking for 5 s of a 2 s
    // clip gives about 1.9999 s.
    seconds = std::clamp(seconds, 0.0f, std::max(0.0f, _clip->Length() - 1e-4f));
    // With no run to seek in, the time waits for the next Play.
    if (_state == State::Stopped || Ended()) {
        _startTime = seconds;
        return;
    }
    _mixer->Send({.op = VoiceOp::Seek,
                  .voice = static_cast<uint16_t>(_voice),
                  .playId = _playId,
                  .frame = static_cast<double>(seconds) * _clip->SampleRate()});
}

} // namespace engine
