#pragma once
// Clips by name. The mixer owns one, filled with the synthesised clips at start-up;
// data assets refer to clips by these names.
#include "engine/audio/AudioClip.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClipLibrary {
  public:
    // Replaces a clip of the same name.
    void Add(AudioClipPtr clip);
    // The clip, or null with one warning line naming the missing clip.
    AudioClipPtr Find(std::string_view name) const;
    // The clip or null, silently (for "is it there?" checks).
    AudioClipPtr TryFind(std::string_view name) const;
    std::vector<std::string> Names() const;
    size_t Size() const { return _clips.size(); }

  private:
    std::map<std::string, AudioClipPtr, std::less<>> _clips;
};

} // namespace engine
