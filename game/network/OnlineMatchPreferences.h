#pragma once
// What the player chose before the lobby opens: a public match, a private one to create, or
// a private one to join from a link (with its id). One instance for the whole run.
#include <cstdint>
#include <string>

namespace game {

enum class OnlineMatchType : int32_t {
    PrivateCreate = 0,
    Public = 1,
    PrivateJoin = 2,
};

struct OnlineMatchPreferencesSO {
    game::OnlineMatchType OnlineMatchType = OnlineMatchType::Public;
    std::string MatchID;

    static OnlineMatchPreferencesSO& Instance() {
        static OnlineMatchPreferencesSO preferences;
        return preferences;
    }
};

} // namespace game
