#include "game/ui/ReadableNumbers.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace game {

namespace {

// value / divisor with at most `decimals` decimals, the last one taken half away from
// zero, trailing zeros and a bare point dropped; no grouping.
std::string Scaled(double value, double divisor, int decimals, const char* suffix) {
    const double scale = std::pow(10.0, decimals);
    double shown = value / (divisor / scale); // divisor / scale is exact for these formats
    shown = std::copysign(std::floor(std::fabs(shown) + 0.5), shown) / scale;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, shown);
    std::string text = buffer;
    if (decimals > 0) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text + suffix;
}

// The number's own shortest text, as a plain value prints: 12345, 12.5.
std::string DefaultText(double n) {
    if (n == std::floor(n) && std::fabs(n) < 1e15) return std::to_string(static_cast<long long>(n));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", n);
    return buffer;
}

} // namespace

std::string ReadableNumbers::FormatNumber(double n) {
    if (n <= 99999.0) return DefaultText(n);
    if (n < 100000.0) return Scaled(n - 50.0, 1e3, 1, "K");
    if (n < 1000000.0) return Scaled(n - 500.0, 1e3, 0, "K");
    if (n < 10000000.0) return Scaled(n - 5000.0, 1e6, 2, "M");
    if (n < 100000000.0) return Scaled(n - 50000.0, 1e6, 1, "M");
    if (n < 1000000000.0) return Scaled(n - 500000.0, 1e6, 0, "M");
    return Scaled(n - 5000000.0, 1e9, 2, "B");
}

} // namespace game
