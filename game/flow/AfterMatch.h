#pragma once
// What the end of a local match hands on besides its own screen: the leaderboard shown under
// the result (a win climbs half a second later, a loss shows the rank as it stands) and, when
// a win's reward is taken, the count towards the next transfer offer. The win and fail screens
// call these; nothing else moves the rank or counts offers.
namespace game {

// Shows the leaderboard under the result; `win` starts the climb 0.5 s later.
void ShowLeaderboardAfterMatch(bool win);
void HideLeaderboard();
// The win screen's reward was taken: counts the win for transfer offers (and may show one).
void OnWinRewardTaken();

} // namespace game
