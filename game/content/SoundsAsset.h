#pragma once
// The sound table (data/sounds.json): each sound's clip and playback settings, read before
// the sound manager is built.
#include "engine/storage/JsonAsset.h"
#include "game/ui/SoundManager.h"

#include <string>
#include <vector>

namespace game {

struct SoundEntry {
    AudioType type = AudioType::None;
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool music = false;
    bool multiple = false;
};

struct SoundsAsset {
    std::vector<SoundEntry> sounds;
};

void Read(const engine::JsonNode& node, SoundEntry& entry);
void Read(const engine::JsonNode& node, SoundsAsset& asset);

} // namespace game
