/*
 * Chooses the game's random source and draws distinct integers or a float around a centre.
 */
#include "game/ui/RandomExtensions.h"

#include "game/core/Singleton.h"

#include <numeric>

namespace game {

engine::Random& GameRandom() {
    static engine::Random fallback;
    engine::Runtime* runtime = engine::Runtime::Current();
    return runtime ? runtime->GetRandom() : fallback;
}

std::vector<int> RandomExtensions::GetRandomNumbers(int, int start, int end, int time, engine::Random& random) {
    // Start 5 and end 8 fill the pool with 0, 1 and 2; a time above 3 still returns three numbers.
    std::vector<int> pool(static_cast<size_t>(std::max(0, end - start)));
    std::iota(pool.begin(), pool.end(), 0);
    return GetRandoms(pool, time, random);
}

float RandomExtensions::GetRandomNumberAroundTo(float number, float limit, engine::Random& random) {
    // Returns without drawing, so the random sequence does not advance.
    if (limit == 0.0f) return number;
    return random.Range(number - limit, number + limit);
}

} // namespace game
