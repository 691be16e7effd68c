#pragma once
// Runs body(i) for every i in [0, count) on the calling thread and up to maxThreads - 1
// helpers, for start-up work made of independent pieces (sprites to paint, clips to
// synthesise). Returns when every piece is done; the first exception a piece threw is
// rethrown here, after the others finished.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

template <typename Body>
void ParallelFor(std::size_t count, std::size_t maxThreads, const Body& body) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                body(i);
            } catch (...) {
                const std::lock_guard lock(failureLock);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min({maxThreads, cores, count}) - std::min<std::size_t>(1, count);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace engine
