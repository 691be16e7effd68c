#pragma once
// Short money texts: 12345, 123K, 1.23M, 1.23B. Values are cut off, never rounded up.
#include <string>

namespace game {

struct ReadableNumbers {
    static std::string FormatNumber(double n);
};

} // namespace game
