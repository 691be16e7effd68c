/*
 * Reads the sound list from JSON. The asset's Read passes the "sounds" member on, and each entry's
 * Read turns the type's text into an AudioType, fills in defaults and checks the ranges. A bad
 * value fails on its own node, at load.
 */
#include "game/content/SoundsAsset.h"

#include <map>

namespace game {
namespace {

// Built once, on first use. Names must match exactly, case included: "buzzer" is not found. A new
// type needs a row here before the data can use it.
const std::map<std::string, AudioType>& AudioTypeNames() {
    static const std::map<std::string, AudioType> names = {
        {"Button", AudioType::Button},
        {"Buzzer", AudioType::Buzzer},
        {"PerfectNetSwish", AudioType::PerfectNetSwish},
        {"BounceSoft", AudioType::BounceSoft},
        {"BounceMid", AudioType::BounceMid},
        {"BounceHeavy", AudioType::BounceHeavy},
        {"Board", AudioType::Board},
        {"Buy", AudioType::Buy},
        {"SuccessNetSwish", AudioType::SuccessNetSwish},
        {"ThrowingBallBouncing", AudioType::ThrowingBallBouncing},
        {"ParkAmbiance", AudioType::ParkAmbiance},
        {"MatchAmbiance", AudioType::MatchAmbiance},
    };
    return names;
}

} // namespace

void Read(const engine::JsonNode& node, SoundEntry& entry) {
    std::string type;
    engine::Field(node, "type", type);
    const auto it = AudioTypeNames().find(type);
    // Fail must not return, because the next line reads through the iterator.
    if (it == AudioTypeNames().end()) node.Member("type").Fail("unknown sound type \"" + type + "\"");
    entry.type = it->second;
    engine::Field(node, "clip", entry.clip);
    engine::Field(node, "volume", entry.volume, 1.0f);
    engine::Field(node, "pitch", entry.pitch, 1.0f);
    engine::Field(node, "loop", entry.loop, false);
    engine::Field(node, "music", entry.music, false);
    engine::Field(node, "multiple", entry.multiple, false);
    // Checked after the defaults are applied, and 1.0 passes both. Volume may be exactly 0 or 1;
    // pitch may be 3 but not 0.
    if (entry.volume < 0.0f || entry.volume > 1.0f) node.Member("volume").Fail("expected 0 .. 1");
    if (entry.pitch <= 0.0f || entry.pitch > 3.0f) node.Member("pitch").Fail("expected above 0, at most 3");
}

void Read(const engine::JsonNode& node, SoundsAsset& asset) { engine::Field(node, "sounds", asset.sounds); }

} // namespace game
