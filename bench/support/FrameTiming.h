#pragma once
// What the drawn-frame benchmarks measure a frame with: a percentile of the samples, and the CPU
// time of every thread of the process (the software renderer's workers included), much steadier
// than wall time on a machine shared with other jobs.
#include <algorithm>
#include <ctime>
#include <vector>

namespace bench {

inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

inline double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace bench
