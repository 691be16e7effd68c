#pragma once
// What the drawn-frame benchmarks share: their window (vsync off, its renderer named on stdout),
// a percentile of the samples, and the CPU time of every thread of the process (the software
// renderer's workers included), much steadier than wall time on a machine shared with other jobs.
#include "engine/platform/Window.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// Null, with the reason on stderr, when there is no display.
inline std::unique_ptr<engine::Window> OpenWindow(const char* program, int width, int height) {
    std::string error;
    engine::WindowOptions options;
    options.width = width;
    options.height = height;
    options.vsync = false;
    auto window = engine::Window::Create(options, &error);
    if (!window) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return nullptr;
    }
    std::printf("renderer: %s\n", window->RendererName().c_str());
    return window;
}

inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

inline double ClockMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// CPU time of all threads, and of the calling thread alone.
inline double ProcessCpuMs() { return ClockMs(CLOCK_PROCESS_CPUTIME_ID); }
inline double ThreadCpuMs() { return ClockMs(CLOCK_THREAD_CPUTIME_ID); }

} // namespace bench
