#pragma once
// Random picks over lists, drawn from the runtime's seeded source.
#include "engine/core/Random.h"

#include <cassert>
#include <vector>

namespace game {

engine::Random& GameRandom(); // the runtime's source; a fixed-seed fallback without one

struct RandomExtensions {
    template <typename T>
    static const T& GetRandom(const std::vector<T>& list, engine::Random& random = GameRandom()) {
        assert(!list.empty() && "GetRandom needs a non-empty list");
        return list[static_cast<size_t>(random.Range(0, static_cast<int>(list.size())))];
    }

    // `time` distinct elements, drawn without replacement from a copy of the list.
    template <typename T>
    static std::vector<T> GetRandoms(const std::vector<T>& list, int time, engine::Random& random = GameRandom()) {
        std::vector<T> pool = list;
        std::vector<T> out;
        for (int i = 0; i < time && !pool.empty(); ++i) {
            const size_t at = static_cast<size_t>(random.Range(0, static_cast<int>(pool.size())));
            out.push_back(pool[at]);
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
        }
        return out;
    }

    // `time` distinct integers from 0 .. end - start - 1, in drawing order.
    static std::vector<int> GetRandomNumbers(int ignored, int start, int end, int time,
                                             engine::Random& random = GameRandom());
    static float GetRandomNumberAroundTo(float number, float limit, engine::Random& random = GameRandom());
};

} // namespace game
