#pragma once
// The user's league category, Rookie1 … Legend5, and the name the screens show for it.
#include <cstdint>
#include <string>

namespace game {

enum class PlayerCategory : int32_t {
    // 0 is not a category; it reads as the first one.
    Rookie1 = 1, Rookie2 = 2, Rookie3 = 3, Rookie4 = 4, Rookie5 = 5,
    Regular1 = 6, Regular2 = 7, Regular3 = 8, Regular4 = 9, Regular5 = 10,
    Pro1 = 11, Pro2 = 12, Pro3 = 13, Pro4 = 14, Pro5 = 15,
    Legend1 = 16, Legend2 = 17, Legend3 = 18, Legend4 = 19, Legend5 = 20,
};

// "Rookie V" … "Legend I": within a tier the numeral counts down. Values outside 2 … 20
// read as "Rookie V".
std::string GetLeagueName(int category);
// The enumeration's own spelling ("Rookie1"), as the versus cards show it.
std::string CategoryName(int category);

} // namespace game
