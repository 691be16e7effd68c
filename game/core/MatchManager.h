#pragma once
// The local match's game clock: 720 game seconds (12:00) run down over m_levelLength real
// seconds of match play, halftime once at 6:00, the buzzer at 0:00. The clock is advanced
// only by the match state's frames, so halftime and pauses stop it.
#include "engine/core/Event.h"
#include "game/core/Singleton.h"

namespace game {

class StateMachine;

class MatchManager : public Singleton<MatchManager> {
public:
    static constexpr int REAL_QUARTER_LENGTH = 720; // game seconds of a match

    // The clock reached 0 (the difficulty and the match texts listen).
    static inline engine::Event<> MatchFinished;

    float m_levelLength = 60.0f; // real seconds a match lasts; the remote MATCH_LENGTH replaces it

    float RealMatchTimer() const { return _realMatchTimer; }
    bool IsAlreadyPassHalftime() const { return _isAlreadyPassHalftime; }

    // One frame of the match state: runs the clock, enters halftime or the finish.
    void SetMatchTimer(StateMachine& machine);
    void ResetTimer();
    void OnMatchFinished(StateMachine& machine);

    // A loss is fewer points than the opponent; a tie is not a loss.
    static bool IsPlayerLoseTheGame(int userPoints, int opponentPoints) { return userPoints < opponentPoints; }

    // Matches decided in this run, for the summary.
    int MatchesWon = 0;
    int MatchesLost = 0;

private:
    float _realMatchTimer = static_cast<float>(REAL_QUARTER_LENGTH);
    bool _isAlreadyPassHalftime = false;
    float _realHalfTimeLength = 360.0f;
};

} // namespace game
