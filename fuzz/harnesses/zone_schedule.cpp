// The coach schedule remote value ("30,60,20,5;40,80,30,5"), read for any saved loop index
// and any zone multiplier the manager lets through (finite, above 0).
#include "game/shooting/ShootZoneManager.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int loop = input.ConsumeIntegral<int>();
    float multiplier = input.ConsumeFloatingPoint<float>();
    if (!(multiplier > 0.0f) || !std::isfinite(multiplier)) multiplier = 1.0f;
    const size_t zones = input.ConsumeIntegralInRange<size_t>(0, 8);
    const std::string schedule = input.ConsumeRemainingBytesAsString();
    const auto result = game::ShootZoneManager::ParseSchedule(schedule, loop, multiplier, zones);
    if (result.counts.size() > zones) std::abort();
    for (int count : result.counts)
        if (count < 1) std::abort(); // a zone that needs no shot would never be passed
    return 0;
}
