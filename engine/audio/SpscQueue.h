#pragma once
// Fixed-capacity single-producer single-consumer ring: the main thread pushes
// voice commands, the audio callback pops them. No locks, no allocation after
// construction; a full ring refuses the push instead of blocking.
#include <atomic>
#include <cstddef>
#include <vector>

namespace engine {

template <typename T> class SpscQueue {
  public:
    explicit SpscQueue(size_t capacity) : _slots(capacity + 1) {}

    bool Push(const T& value) {
        const size_t head = _head.load(std::memory_order_relaxed);
        const size_t next = (head + 1) % _slots.size();
        if (next == _tail.load(std::memory_order_acquire))
            return false;
        _slots[head] = value;
        _head.store(next, std::memory_order_release);
        return true;
    }

    bool Pop(T& out) {
        const size_t tail = _tail.load(std::memory_order_relaxed);
        if (tail == _head.load(std::memory_order_acquire))
            return false;
        out = _slots[tail];
        _tail.store((tail + 1) % _slots.size(), std::memory_order_release);
        return true;
    }

    size_t Capacity() const { return _slots.size() - 1; }

  private:
    std::vector<T> _slots;
    alignas(64) std::atomic<size_t> _head{0}; // written by the producer
    alignas(64) std::atomic<size_t> _tail{0}; // written by the consumer
};

} // namespace engine
