#pragma once
// Paints the level's court with a team's colours (the opponent's in a match, the user's
// own in training).
namespace game {

struct OpponentTeamData;

void PaintCourt(const OpponentTeamData& team);

} // namespace game
