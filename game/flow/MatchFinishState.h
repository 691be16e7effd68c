#pragma once
// The end of a match: the buzzer, a short wait for a scoring user ball still in the air, then
// the winner. A win marks the league opponent beaten and moves the league on.
//
// The opponent's score is taken at the buzzer: only the user's last ball may still count
// after it. So a user who is not behind at the buzzer has won for good, and the win is saved
// there and then, before any screen, so that a kill of the process cannot lose it.
#include "game/core/State.h"

namespace game {

class MatchFinishState : public State {
public:
    static constexpr float SCORING_BALL_WAIT = 2.0f; // unscaled seconds
    static constexpr float RESULT_DELAY = 0.5f;

    const char* Name() const override { return "MatchFinishState"; }
    void OnStateEnter(StateMachine& machine) override;
    void OnStateUpdate(StateMachine& machine) override;

    // The user's and the opponent's final points; the win and fail screens take over here.
    void ShowFailCanvas(int userPoints, int opponentPoints);
    void ShowWinCanvas(int userPoints, int opponentPoints);

    // This match is a second chance's replay: a loss goes straight to the leaderboard stage.
    // Set by the fail screen's second chance, cleared only when a leaderboard stage opens.
    bool IsSecondChance = false;

private:
    void ShowResult(StateMachine& machine);
    void SaveWin();

    int _opponentPointsAtBuzzer = 0;
    int _defeatedOpponentId = 0; // the league opponent this match was against
    bool _winSaved = false;
};

} // namespace game
