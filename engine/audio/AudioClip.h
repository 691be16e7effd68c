#pragma once
// A sound in memory: interleaved PCM float frames at their own sample rate.
// Immutable once made, so the audio thread can read it without locks while the
// main thread keeps it alive through a shared_ptr.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    // samples are interleaved (L R L R ... for two channels); channels is 1 or 2.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }
    int Channels() const { return _channels; }
    size_t FrameCount() const { return _frames; }
    float Length() const { return static_cast<float>(_frames) / static_cast<float>(_sampleRate); } // seconds
    std::span<const float> Samples() const { return _samples; }
    // One channel of one frame; channel 1 of a mono clip reads channel 0.
    float Sample(size_t frame, int channel) const {
        return _samples[frame * static_cast<size_t>(_channels) +
                        static_cast<size_t>(channel < _channels ? channel : 0)];
    }

  private:
    std::string _name;
    int _sampleRate;
    int _channels;
    size_t _frames;
    std::vector<float> _samples;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace engine
