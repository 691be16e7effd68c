#pragma once
// Writes a clip as a 16-bit PCM WAV file, so the synthesised sounds can be listened
// to outside the game (developer tools, the debug console).
#include "engine/audio/AudioClip.h"

#include <string>

namespace engine {

// False (with one error line) when the file cannot be written.
bool WriteWav(const AudioClip& clip, const std::string& path);

} // namespace engine
