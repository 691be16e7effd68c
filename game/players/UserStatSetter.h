#pragma once
// Copies the user's owned upgrade levels into the statistics, at start and on every upgrade,
// and sets the user's league category when it starts.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace game {

class PlayerStats;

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
