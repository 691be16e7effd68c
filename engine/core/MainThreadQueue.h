#pragma once
// Work posted from any thread (network completions) and run on the main thread at the
// start of the next frame, so game code never locks.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    void Post(std::function<void()> work) {
        std::lock_guard lock(_mutex);
        _pending.push_back(std::move(work));
    }

    // Runs what was posted before the call; work posted while draining waits for the next.
    size_t Drain() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(_mutex);
            batch.swap(_pending);
        }
        for (auto& work : batch) work();
        return batch.size();
    }

    bool Empty() const {
        std::lock_guard lock(_mutex);
        return _pending.empty();
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _pending;
};

} // namespace engine
