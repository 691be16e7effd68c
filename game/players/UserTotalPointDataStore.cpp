/*
 * Keeps a running point total under one preference key, read and rewritten on each addition.
 */
#include "game/players/UserTotalPointDataStore.h"

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "game/core/Singleton.h"

namespace game {

int UserTotalPointDataStore::GetTotalPts() {
    engine::Preferences* prefs = CurrentPreferences();
    return prefs ? prefs->GetInt(TOTAL_PTS_PREF_KEY, 0) : 0;
}

// An absent key reads as 0, so the first call stores 3; without a store nothing is added.
void UserTotalPointDataStore::Add3PointToTotalPts() {
    engine::Preferences* prefs = CurrentPreferences();
    if (!prefs) {
        engine::Log::Error("UserTotalPointDataStore: no preference store");
        return;
    }
    prefs->SetInt(TOTAL_PTS_PREF_KEY, GetTotalPts() + 3);
}

} // namespace game
