#pragma once
// A start-up check of a remote configuration a person wrote. The readers fall back to their
// defaults without a word about a key they never ask for, so a misspelt key
// ("COACH_SCHEDULE" for "coach_schedule_v1.0.0") did nothing and said nothing. This logs one
// warning per key no reader of any build asks for (naming the spelling this build reads when
// the name is close) and per value its reader would refuse. Keys meant for another
// application version or platform are fine and pass silently.
#include "engine/services/RemoteConfig.h"
#include <string_view>

namespace game {

// Returns the number of lines logged.
int ReportUnusableRemoteValues(const engine::RemoteConfig& config, std::string_view applicationVersion);

} // namespace game
