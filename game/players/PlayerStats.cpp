#include "game/players/PlayerStats.h"

#include "game/economy/UpgradeLines.h"

#include <algorithm>
#include <cmath>

namespace game {

float PlayerExhaustStats::ExhaustAmountPerShoot() const {
    return m_exhaustAmountPerShoot * CurrentOwnedYields().firstStamina * 0.25f;
}

int PlayerStats::GetPlayerFG() const {
    if (ShootCount <= 0.0f) return 0;
    const double percent = MatchPoint / (static_cast<double>(ShootCount) * 3.0) * 100.0;
    // Halves go to the even neighbour, as the result screens always showed it.
    const int rounded = static_cast<int>(std::nearbyint(percent));
    return std::min(100, rounded);
}

} // namespace game
