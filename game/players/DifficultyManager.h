#pragma once
// Three-step difficulty: one step up after every match the user does not lose, one down
// after every loss, saved; its multiplier scales the next opponent's accuracy and stamina.
#include "engine/core/Event.h"
#include "game/core/Singleton.h"

#include <string_view>
#include <vector>

namespace game {

enum class Difficulties : int32_t { Easy = 0, Medium = 1, Hard = 2 };

class DifficultyManager : public Singleton<DifficultyManager> {
public:
    static constexpr const char* DifficultyPrefKey = "last_difficulty";

    // Applied to opponent accuracy and stamina; 1 until a manager sets it.
    static float CurrentMultiplier() { return _currentMultiplier; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnMatchFinished();
    void LevelEnd(bool increase);
    void SetMultiplier();
    void SetLastDifficulty();
    void GetRemoteMultiplier();

    Difficulties CurrentDifficulty() const { return _currentDifficulty; }
    const std::vector<float>& Multipliers() const { return _multipliers; }

    // The pieces of "a;b;c" that parse as en-US decimals ('.' point, optional sign, exponent
    // and surrounding spaces; no comma, no group separators) above 0, in order.
    static std::vector<float> ParseMultipliers(std::string_view text);

private:
    static inline float _currentMultiplier = 1.0f;
    Difficulties _currentDifficulty = Difficulties::Easy;
    std::vector<float> _multipliers;
    engine::Connection _matchFinished;
};

} // namespace game
