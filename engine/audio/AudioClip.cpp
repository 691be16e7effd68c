/*
 * Takes over a block of interleaved samples and derives its frame count: 96000 samples in two
 * channels make 48000 frames.
 */
#include "engine/audio/AudioClip.h"

#include <cassert>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : _name(std::move(name)), _sampleRate(sampleRate), _channels(channels), _samples(std::move(samples)) {
    assert(sampleRate > 0 && "AudioClip needs a positive sample rate");
    assert((channels == 1 || channels == 2) && "AudioClip holds mono or stereo frames");
    assert(_samples.size() % static_cast<size_t>(channels) == 0 && "AudioClip samples must be whole frames");
    // Counted from the member, since the parameter has been moved from.
    _frames = _samples.size() / static_cast<size_t>(_channels);
}

} // namespace engine
