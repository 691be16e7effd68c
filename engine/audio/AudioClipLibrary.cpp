/*
 * Keeps shared clips sorted by name and hands out further owners, so a replaced clip lives on for
 * its holders.
 */
#include "engine/audio/AudioClipLibrary.h"

#include "engine/core/Log.h"

namespace engine {

void AudioClipLibrary::Add(AudioClipPtr clip) {
    // Null is never stored, so a null from TryFind means the name is missing.
    if (!clip)
        return;
    const std::string name = clip->Name();
    _clips[name] = std::move(clip);
}

AudioClipPtr AudioClipLibrary::Find(std::string_view name) const {
    if (auto clip = TryFind(name))
        return clip;
    Log::Warning("Audio: no clip named \"" + std::string(name) + "\"");
    return nullptr;
}

AudioClipPtr AudioClipLibrary::TryFind(std::string_view name) const {
    const auto it = _clips.find(name);
    return it == _clips.end() ? nullptr : it->second;
}

std::vector<std::string> AudioClipLibrary::Names() const {
    std::vector<std::string> names;
    names.reserve(_clips.size());
    for (const auto& [name, clip] : _clips)
        names.push_back(name);
    return names;
}

} // namespace engine
