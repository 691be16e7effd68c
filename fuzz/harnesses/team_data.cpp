// The league of the TEAM_DATA remote value: what parses must be a league the game can play.
#include "game/players/OpponentTeams.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto league = game::OpponentTeams::Parse(text, &why);
    if (league && !league->Problem().empty()) std::abort();
    if (league) (void)league->GetLastTeam().GetLastOpponent();
    return 0;
}
