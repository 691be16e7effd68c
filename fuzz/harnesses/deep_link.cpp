// Links the game is opened with (match invitations, friend links).
#include "game/network/DeepLinks.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    if (auto match = game::MatchIdFromLink(url)) {
        if (!game::IsServerMatchId(*match)) std::abort();
        // A link made from what was read must read back the same.
        if (game::MatchIdFromLink(game::MatchLink(*match)) != match) std::abort();
    }
    if (auto user = game::FriendIdFromLink(url))
        if (!game::IsServerUserId(*user)) std::abort();
    return 0;
}
