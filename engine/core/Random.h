#pragma once
// Seedable random numbers with the game engine's range rules: integer ranges are half-open
// [min, max), float ranges closed [min, max].
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eedULL) : _engine(seed) {}
    void Seed(uint64_t seed) { _engine.seed(seed); }

    int Range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        return std::uniform_int_distribution<int>(min, maxExclusive - 1)(_engine);
    }
    float Range(float min, float max) {
        if (max <= min) return min;
        // Closed range: draw over 24 bits and scale so both ends are reachable.
        const uint32_t bits = static_cast<uint32_t>(_engine() >> 40);
        return min + (max - min) * (static_cast<float>(bits) / static_cast<float>(0xFFFFFF));
    }
    float Value() { return Range(0.0f, 1.0f); }
    uint64_t Next() { return _engine(); }

private:
    std::mt19937_64 _engine;
};

} // namespace engine
