#pragma once
// Copies the user's owned upgrade levels into the statistics, at start and on every upgrade,
// and sets the user's league category when it starts.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace game {

class PlayerStats;

// The user's league category. The leaderboard that ranks the user is built on top of the
// players, so the scene's builder points this at it; without one (an empty band list) it is
// Rookie1.
struct UserCategory {
    static constexpr int Rookie1 = 1;
    static inline int (*Current)() = nullptr;
    static int Get() { return Current ? Current() : Rookie1; }
};

class UserStatSetter : public engine::Behaviour {
public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateStats();
    // The user is at least as accurate as the opponent and has at least its stamina.
    bool IsPlayerStrongEnoughToMatch() const;

private:
    PlayerStats* _playerStats = nullptr;
    engine::Connection _upgraded;
};

} // namespace game
