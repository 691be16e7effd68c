#pragma once
// Without a sound card the ALSA library prints eight lines of its own to stderr while SDL
// looks for a device; the mixer's one warning already says sounds are silent. This installs
// a handler that drops those lines. Call it before the audio device opens.
namespace engine {

// False when this system has no ALSA library (then there is nothing to quiet).
bool SilenceAlsaMessages();

} // namespace engine
