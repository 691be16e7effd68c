#pragma once
// Both players' match points as the scoreboard shows them.
namespace game {

class StateMachine;

struct MatchScore {
    int user = 0;
    int opponent = 0;
};

// Zero for a player that is not in the scene.
MatchScore CurrentMatchScore(const StateMachine& machine);

} // namespace game
