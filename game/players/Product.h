#pragma once
// One level of an upgrade line: what it costs and the stat value it gives. Product 0 of a
// table is the starting level, owned from the start.
#include <cstdint>

namespace game {

template <typename T>
struct Product {
    int32_t price = 0;
    T yield{};
};

} // namespace game
