#pragma once
// The order the cloth hands its links to Bullet's position solver. The solver walks the links
// one after another (Gauss-Seidel), and in the natural order each link reads a node the one
// before it has just moved, so every link waits for the last. Two links that share no node
// commute exactly, so any order that keeps the relative order of links sharing a node gives
// bit-identical positions; grouping the links into waves of mutually independent ones lets
// the processor overlap them.
#include <cstddef>
#include <utility>
#include <vector>

namespace engine::physics_internal {

// A permutation of link indices: links by wave (a link's wave is one past the latest wave of
// an earlier link sharing a node), in their natural order within a wave.
std::vector<size_t> IndependentWaves(const std::vector<std::pair<int, int>>& links, int nodeCount);

} // namespace engine::physics_internal
