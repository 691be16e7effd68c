/*
 * Orders links by wave so that those sharing a node keep their relative order.
 */
#include "engine/physics/internal/LinkOrder.h"

#include <algorithm>
#include <numeric>

namespace engine::physics_internal {

std::vector<size_t> IndependentWaves(const std::vector<std::pair<int, int>>& links, int nodeCount) {
    // Starting at -1 puts a node's first link in wave 0.
    std::vector<int> nodeWave(static_cast<size_t>(std::max(nodeCount, 0)), -1);
    std::vector<int> wave(links.size());
    for (size_t i = 0; i < links.size(); ++i) {
        int& a = nodeWave.at(static_cast<size_t>(links[i].first));
        int& b = nodeWave.at(static_cast<size_t>(links[i].second));
        // Links (0,1), (1,2), (3,4) get waves 0, 1, 0, so the order becomes 0, 2, 1.
        wave[i] = a = b = std::max(a, b) + 1;
    }
    std::vector<size_t> order(links.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return wave[x] < wave[y]; });
    return order;
}

} // namespace engine::physics_internal
