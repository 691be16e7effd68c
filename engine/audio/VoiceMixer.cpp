#include "engine/audio/VoiceMixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {
namespace {

constexpr float RAMP_STEP = 1.0f / static_cast<float>(VoiceMixer::RAMP_FRAMES);

uint64_t PackPosition(uint32_t playId, double frames) {
    const double fixed = std::clamp(frames * 16.0, 0.0, static_cast<double>((uint64_t{1} << 40) - 1));
    return (static_cast<uint64_t>(playId & VoiceMixer::PLAY_ID_MASK) << 40) | static_cast<uint64_t>(fixed);
}

} // namespace

VoiceMixer::VoiceMixer(int voiceCount, int outputRate, size_t commandCapacity)
    : _outputRate(outputRate), _voices(static_cast<size_t>(voiceCount)),
      _published(std::make_unique<Published[]>(static_cast<size_t>(voiceCount))), _queue(commandCapacity) {
    assert(voiceCount > 0 && voiceCount <= 65535 && "VoiceMixer needs 1 .. 65535 voices");
    assert(outputRate > 0 && "VoiceMixer needs a positive output rate");
    _free.reserve(static_cast<size_t>(voiceCount));
    for (int i = voiceCount - 1; i >= 0; --i)
        _free.push_back(i);
}

int VoiceMixer::AcquireVoice() {
    if (_free.empty())
        return -1;
    const int voice = _free.back();
    _free.pop_back();
    return voice;
}

void VoiceMixer::ReleaseVoice(int voice) {
    assert(voice >= 0 && voice < VoiceCount() && "ReleaseVoice with a voice from AcquireVoice");
    Send(VoiceCommand{.op = VoiceOp::Stop, .voice = static_cast<uint16_t>(voice)});
    _free.push_back(voice);
}

uint32_t VoiceMixer::NextPlayId() {
    _playCounter = (_playCounter + 1) & PLAY_ID_MASK;
    if (_playCounter == 0)
        _playCounter = 1; // 0 means "never played"
    return _playCounter;
}

bool VoiceMixer::Send(VoiceCommand command) {
    command.seq = _sentSeq + 1;
    if (!_queue.Push(command))
        return false;
    _sentSeq = command.seq;
    return true;
}

bool VoiceMixer::HasEnded(int voice, uint32_t playId) const {
    return _published[static_cast<size_t>(voice)].ended.load(std::memory_order_acquire) ==
           (playId & PLAY_ID_MASK);
}

bool VoiceMixer::ReadPosition(int voice, uint32_t playId, double& frames) const {
    const uint64_t packed = _published[static_cast<size_t>(voice)].position.load(std::memory_order_acquire);
    if ((packed >> 40) != (playId & PLAY_ID_MASK))
        return false;
    frames = static_cast<double>(packed & ((uint64_t{1} << 40) - 1)) / 16.0;
    return true;
}

bool VoiceMixer::ClipInUse(const AudioClip* clip) const {
    for (size_t i = 0; i < _voices.size(); ++i)
        if (_published[i].clip.load(std::memory_order_acquire) == clip)
            return true;
    return false;
}

void VoiceMixer::RenderCallback(float* stereoOut, size_t frames) {
    DrainCommands();
    Mix(stereoOut, frames);
    Publish();
}

void VoiceMixer::DrainCommands() {
    VoiceCommand command;
    while (_queue.Pop(command)) {
        Apply(command);
        _drainedSeq = command.seq;
    }
}

void VoiceMixer::Publish() {
    for (size_t i = 0; i < _voices.size(); ++i) {
        Voice& v = _voices[i];
        if (v.publishedAtRest)
            continue;
        v.publishedAtRest = v.state != State::Playing;
        Published& p = _published[i];
        // A pending restart already belongs to the new play: report its start until it begins.
        if (v.pending == Pending::Restart)
            p.position.store(PackPosition(v.nextPlayId, v.nextPos), std::memory_order_relaxed);
        else
            p.position.store(PackPosition(v.playId, v.pos), std::memory_order_relaxed);
        p.ended.store(v.endedId, std::memory_order_relaxed);
        p.clip.store(v.clip, std::memory_order_relaxed);
    }
    _completedSeq.store(_drainedSeq, std::memory_order_release);
}

void VoiceMixer::StartNow(Voice& v, const AudioClip* clip, uint32_t playId, double pos) {
    v.clip = clip;
    v.playId = playId;
    v.pos = pos;
    v.pending = Pending::None;
    v.state = clip && clip->FrameCount() > 0 ? State::Playing : State::Idle;
    // Clips start at silence by construction; a start mid-clip fades in instead.
    v.gain = pos <= 0.0 ? (v.params.mute ? 0.0f : v.params.volume) : 0.0f;
    if (v.state == State::Idle) {
        v.clip = nullptr;
        v.endedId = playId;
    }
}

void VoiceMixer::Apply(const VoiceCommand& c) {
    if (c.voice >= _voices.size())
        return;
    Voice& v = _voices[c.voice];
    v.publishedAtRest = false;
    const bool audible = v.state == State::Playing && v.gain > 0.0f;
    switch (c.op) {
    case VoiceOp::Play:
        v.params = c.params;
        if (audible) {
            v.pending = Pending::Restart;
            v.nextClip = c.clip;
            v.nextPlayId = c.playId;
            v.nextPos = c.frame;
        } else {
            StartNow(v, c.clip, c.playId, c.frame);
        }
        break;
    case VoiceOp::Stop:
        if (audible) {
            v.pending = Pending::Stop;
        } else {
            v.state = State::Idle;
            v.pending = Pending::None;
            v.clip = nullptr;
        }
        break;
    case VoiceOp::Pause:
        if (v.pending == Pending::Restart)
            StartNow(v, v.nextClip, v.nextPlayId, v.nextPos);
        if (v.state != State::Playing)
            break;
        if (v.gain > 0.0f)
            v.pending = Pending::Pause;
        else
            v.state = State::Paused;
        break;
    case VoiceOp::UnPause:
        if (v.pending == Pending::Pause)
            v.pending = Pending::None;
        if (v.state == State::Paused) {
            v.state = State::Playing;
            v.gain = 0.0f;
        }
        break;
    case VoiceOp::SetParams:
        v.params = c.params;
        break;
    case VoiceOp::Seek:
        if (v.pending == Pending::Restart && v.nextPlayId == c.playId)
            v.nextPos = c.frame;
        else if (v.playId == c.playId && v.clip)
            v.pos = std::min(c.frame, static_cast<double>(v.clip->FrameCount()) - 1.0);
        break;
    }
}

void VoiceMixer::Mix(float* out, size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    const float master = _master.load(std::memory_order_relaxed);
    if (master == 0.0f) { // muted: silence, with the voices moving on as they would
        Advance(frames);
        return;
    }
    for (Voice& v : _voices)
        if (v.state == State::Playing)
            MixVoice<true>(v, out, frames);
    for (size_t i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
}

void VoiceMixer::Advance(size_t frames) {
    for (Voice& v : _voices)
        if (v.state == State::Playing)
            MixVoice<false>(v, nullptr, frames);
}

template <bool OUTPUT> void VoiceMixer::MixVoice(Voice& v, float* out, size_t frames) {
    size_t done = 0;
    // A restart may switch to a clip with another channel count mid-buffer.
    while (done < frames && v.state == State::Playing) {
        if constexpr (OUTPUT)
            done += v.clip->Channels() == 1 ? MixRun<1>(v, out + done * 2, frames - done)
                                            : MixRun<2>(v, out + done * 2, frames - done);
        else
            done += MixRun<0>(v, nullptr, frames - done);
    }
}

// Mixes until frames are done or the voice leaves the playing state or switches clip.
template <int CHANNELS> size_t VoiceMixer::MixRun(Voice& v, float* out, size_t frames) {
    const AudioClip& clip = *v.clip;
    const float* data = clip.Samples().data();
    const size_t count = clip.FrameCount();
    const double length = static_cast<double>(count);
    const double step =
        std::clamp(v.params.pitch, 0.0f, 3.0f) * static_cast<double>(clip.SampleRate()) / _outputRate;
    const bool loop = v.params.loop;
    // Commands only change between runs, so the target gain is fixed for this one.
    const bool pending = v.pending != Pending::None;
    const float target = pending || v.params.mute ? 0.0f : std::clamp(v.params.volume, 0.0f, 1.0f);
    float gain = v.gain;
    double pos = v.pos;
    // A clip that does not loop ends at its last frame: the voice goes idle.
    const auto end = [&](size_t framesDone) {
        v.gain = gain;
        v.pos = pos;
        v.state = State::Idle;
        v.endedId = v.playId;
        v.clip = nullptr;
        return framesDone;
    };
    if constexpr (CHANNELS == 0) {
        // Settled and with nothing pending, only the position moves: the same additions as
        // the loop below, without its per-frame checks (a headless frame advances thousands).
        // Whole steps from a whole frame are left to the loop, which jumps them at once.
        if (gain == target && !pending && (step != 1.0 || pos != std::floor(pos))) {
            size_t i = 0;
            // A sum of non-negative steps never falls, so a block whose last sum is short of
            // the end passed no end: blocks go without a check per frame; the last one before
            // the end is taken again frame by frame below.
            constexpr size_t BLOCK = 16;
            while (frames - i >= BLOCK) {
                double p = pos;
                for (size_t k = 0; k < BLOCK; ++k)
                    p += step;
                if (!(p < length))
                    break;
                pos = p;
                i += BLOCK;
            }
            for (; i < frames; ++i) {
                pos += step;
                if (pos < length) continue;
                if (!loop) return end(i + 1);
                pos = std::fmod(pos, length);
            }
            v.pos = pos;
            return frames;
        }
    }
    for (size_t i = 0; i < frames; ++i) {
        if (gain != target)
            gain = gain < target ? std::min(target, gain + RAMP_STEP) : std::max(target, gain - RAMP_STEP);
        if (pending && gain <= 0.0f) {
            v.gain = 0.0f;
            v.pos = pos;
            const Pending what = v.pending;
            v.pending = Pending::None;
            if (what == Pending::Stop) {
                v.state = State::Idle;
                v.clip = nullptr;
            } else if (what == Pending::Pause) {
                v.state = State::Paused;
            } else {
                StartNow(v, v.nextClip, v.nextPlayId, v.nextPos);
            }
            return i;
        }

        if constexpr (CHANNELS == 0) {
            // At full gain and a step of one frame from a whole frame, the position only
            // counts up: jump to just before the clip's end (whole numbers add exactly).
            if (gain == target && !pending && step == 1.0 && pos == std::floor(pos) && pos + 1.0 < length) {
                const size_t skip = std::min(frames - i, static_cast<size_t>(length - pos) - 1);
                pos += static_cast<double>(skip);
                i += skip;
                if (i == frames)
                    break;
            }
        } else {
            const size_t i0 = static_cast<size_t>(pos);
            const float frac = static_cast<float>(pos - static_cast<double>(i0));
            const size_t i1 = i0 + 1 < count ? i0 + 1 : (loop ? 0 : i0);
            if constexpr (CHANNELS == 1) {
                const float s = (data[i0] + (data[i1] - data[i0]) * frac) * gain;
                out[i * 2] += s;
                out[i * 2 + 1] += s;
            } else {
                const float* a = data + i0 * 2;
                const float* b = data + i1 * 2;
                out[i * 2] += (a[0] + (b[0] - a[0]) * frac) * gain;
                out[i * 2 + 1] += (a[1] + (b[1] - a[1]) * frac) * gain;
            }
        }

        pos += step;
        if (pos >= length) {
            if (!loop) return end(i + 1);
            pos = std::fmod(pos, length);
        }
    }
    v.gain = gain;
    v.pos = pos;
    return frames;
}

} // namespace engine
