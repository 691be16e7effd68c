#pragma once
// Frame routines: C++20 coroutines owned by a Behaviour, resumed by the runtime.
//
//   engine::Routine Blink() {
//       co_await engine::WaitSeconds{0.5f};   // scaled time
//       co_await engine::NextFrame{};         // after all Updates of the next frame
//       co_await engine::WaitFixedUpdate{};   // after the next physics step
//   }
//   StartRoutine(Blink());
//
// A routine runs to its first co_await inside StartRoutine. It stops when its owner's object
// is deactivated or the owner is destroyed; disabling only the owner does not stop it.
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

enum class WaitKind : int {
    None = 0,
    NextFrame = 1,
    ScaledSeconds = 2,
    RealSeconds = 3,
    FixedUpdate = 4,
    Until = 5, // a predicate checked once per frame after the Updates
};

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0.0;          // time at which a seconds wait ends
    long long frame = 0;         // frame index at which a frame wait was made
    long long fixedStep = 0;     // fixed step index at which a physics wait was made
    std::function<bool()> predicate;
};

class RoutineScheduler;

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        RoutineScheduler* scheduler = nullptr;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    bool Done() const { return !_handle || _handle.done(); }
    Handle Release() { return std::exchange(_handle, {}); }

private:
    Handle _handle;
};

// Awaitables. Each records what it waits for in the promise; the scheduler resumes.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Identifies a started routine; stays valid (and inert) after the routine ends.
struct RoutineId {
    unsigned long long value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

} // namespace engine
