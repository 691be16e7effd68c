#include "game/economy/Booster.h"

namespace game {

void Booster::SetBoostingBool(bool b) {
    _isCurrentlyBoosted = b;
    _boosting = b;
    if (!b && m_onBoostEnded) m_onBoostEnded();
}

// A scene torn down mid-boost must not leave the next one's meter frozen.
void Booster::OnDestroy() {
    if (_boosting) _isCurrentlyBoosted = false;
}

} // namespace game
