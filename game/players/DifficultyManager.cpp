/*
 * Keeps a level from 0 to 2 and publishes that level's multiplier as a static value. Awake must
 * parse the remote list before it reads the saved level, because SetMultiplier indexes the list by
 * level. While enabled, the manager hears of each finished match, moves the level by one step,
 * saves it and publishes the new multiplier.
 */
#include "game/players/DifficultyManager.h"

#include "engine/storage/Preferences.h"
#include "game/core/MatchManager.h"
#include "game/core/StateMachine.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/economy/RemoteKey.h"
#include "game/players/MatchScore.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace game {
namespace {

constexpr int LEVEL_COUNT = 3;

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

std::vector<float> DifficultyManager::ParseMultipliers(std::string_view text) {
    std::vector<float> values;
    while (true) {
        const size_t semicolon = text.find(';');
        std::string_view piece = Trim(text.substr(0, semicolon));
        float sign = 1.0f;
        if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
            if (piece.front() == '-') sign = -1.0f;
            piece.remove_prefix(1);
        }
        float value = 0.0f;
        // The sign is already off, so this test refuses a second one, as in "+-2", and also words
        // such as "inf", which from_chars would accept.
        const bool digitFirst = !piece.empty() && (std::isdigit(static_cast<unsigned char>(piece.front())) || piece.front() == '.');
        if (digitFirst) {
            auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value, std::chars_format::general);
            // A multiplier of 0 or below would leave the opponent without stamina: dropped too.
            if (ec == std::errc() && end == piece.data() + piece.size() && std::isfinite(value) && sign * value > 0.0f)
                values.push_back(sign * value);
        }
        if (semicolon == std::string_view::npos) break;
        text.remove_prefix(semicolon + 1);
    }
    return values;
}

void DifficultyManager::Awake() {
    GetRemoteMultiplier();
    SetLastDifficulty();
}

void DifficultyManager::OnEnable() {
    _matchFinished = MatchManager::MatchFinished.Connect([this] { OnMatchFinished(); });
}

void DifficultyManager::OnDisable() { _matchFinished.Disconnect(); }

// The multiplier is static and outlives the manager, so it goes back to neutral here.
void DifficultyManager::OnDestroy() { _currentMultiplier = 1.0f; }

void DifficultyManager::GetRemoteMultiplier() {
    const RemoteKey key = RemoteKey::DIFFICULTY_MULTIPLIER;
    _multipliers = ParseMultipliers(
        RemoteConfigUtility::GetInstance().GetRemoteWithKey(key, "1;1;1", GetRemoteKeyInfo(key).versioned));
    // Levels the text leaves out play at the plain strength.
    while (_multipliers.size() < LEVEL_COUNT) _multipliers.push_back(1.0f);
}

void DifficultyManager::SetLastDifficulty() {
    const engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>();
    // With nothing saved, play starts at Easy.
    const int saved = prefs ? prefs->GetInt(DifficultyPrefKey, 0) : 0;
    // A saved level outside the three is read as the nearest one.
    _currentDifficulty = static_cast<Difficulties>(std::clamp(saved, 0, LEVEL_COUNT - 1));
    SetMultiplier();
}

void DifficultyManager::SetMultiplier() { _currentMultiplier = _multipliers[static_cast<size_t>(_currentDifficulty)]; }

void DifficultyManager::OnMatchFinished() {
    StateMachine* machine = StateMachine::Instance();
    const MatchScore score = machine ? CurrentMatchScore(*machine) : MatchScore{};
    LevelEnd(!MatchManager::IsPlayerLoseTheGame(score.user, score.opponent));
}

void DifficultyManager::LevelEnd(bool increase) {
    // The ends hold: a loss at Easy stays at 0 and a win at Hard stays at 2.
    const int next = std::clamp(static_cast<int>(_currentDifficulty) + (increase ? 1 : -1), 0, LEVEL_COUNT - 1);
    _currentDifficulty = static_cast<Difficulties>(next);
    if (engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>()) prefs->SetInt(DifficultyPrefKey, next);
    SetMultiplier();
}

} // namespace game
