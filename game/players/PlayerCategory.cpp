/*
 * Splits the zero-based category index into a tier (index / 5) and a step within the tier (index %
 * 5) to build the display text; numbers outside 1 … 20 read as 1.
 */
#include "game/players/PlayerCategory.h"

#include <array>

namespace game {
namespace {

constexpr std::array<const char*, 4> TIERS = {"Rookie", "Regular", "Pro", "Legend"};
constexpr std::array<const char*, 5> NUMERALS = {"V", "IV", "III", "II", "I"};

int ValidCategory(int category) { return category >= 1 && category <= 20 ? category : 1; }

} // namespace

std::string GetLeagueName(int category) {
    const int index = ValidCategory(category) - 1;
    // Category 7 has index 6: tier 1 and numeral 1, so "Regular IV", where CategoryName gives
    // "Regular2".
    return std::string(TIERS[index / 5]) + " " + NUMERALS[index % 5];
}

std::string CategoryName(int category) {
    const int index = ValidCategory(category) - 1;
    return std::string(TIERS[index / 5]) + std::to_string(index % 5 + 1);
}

} // namespace game
