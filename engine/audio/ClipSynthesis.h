#pragma once
// The game's sounds, synthesised at start-up instead of loaded from files:
// filtered noise bursts, decaying sines and FM, deterministic for a given build.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"

#include <span>
#include <string_view>
#include <vector>

namespace engine {

struct SynthesizedClipInfo {
    std::string_view name;
    bool loop; // seamless when played looping
};

namespace clips {
inline constexpr std::string_view BUTTON_CLICK = "ButtonClick";
inline constexpr std::string_view BUZZER = "Buzzer";
inline constexpr std::string_view NET_SWISH = "NetSwish";
inline constexpr std::string_view NET_SWISH_PERFECT = "NetSwishPerfect";
inline constexpr std::string_view BOUNCE_SOFT = "BounceSoft";
inline constexpr std::string_view BOUNCE_MID = "BounceMid";
inline constexpr std::string_view BOUNCE_HEAVY = "BounceHeavy";
inline constexpr std::string_view DRIBBLE = "Dribble";
inline constexpr std::string_view BOARD_HIT = "BoardHit";
inline constexpr std::string_view RIM_HIT = "RimHit";
inline constexpr std::string_view CASH_REGISTER = "CashRegister";
inline constexpr std::string_view WHISTLE = "Whistle";
inline constexpr std::string_view CHEER = "Cheer";
inline constexpr std::string_view PARK_AMBIENCE = "ParkAmbience";   // loop
inline constexpr std::string_view ARENA_AMBIENCE = "ArenaAmbience"; // loop
} // namespace clips

// Every synthesised clip, in a fixed order.
std::span<const SynthesizedClipInfo> SynthesizedClipInfos();
// One clip by name; null for an unknown name.
AudioClipPtr SynthesizeClip(std::string_view name);
// All of them into library.
void AddSynthesizedClips(AudioClipLibrary& library);

} // namespace engine
