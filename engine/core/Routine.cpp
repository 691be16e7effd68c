/*
 * Implements the coroutine side of frame routines: frame ownership, exceptions and the awaitables.
 * An awaitable only writes its wait into the promise, reading the clock through the scheduler,
 * which must therefore be set before the first resume.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

#include <exception>

namespace engine {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown only to learn its type. Nothing escapes, so the coroutine reaches its final
        // suspension and the scheduler sees it as done.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("frame routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("frame routine stopped by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

namespace {

const Time& TimeOf(Routine::Handle h) { return h.promise().scheduler->GetTime(); }

} // namespace

void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().wait = {WaitKind::NextFrame, 0.0, TimeOf(h).FrameCount(), 0, {}};
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    // At scaled time 2.0, waiting 0.5 stores 2.5; while scaled time stands still, the wait does
    // not end.
    h.promise().wait = {WaitKind::ScaledSeconds, TimeOf(h).ScaledTime() + seconds, 0, 0, {}};
}

void WaitSecondsRealtime::await_suspend(Routine::Handle h) const {
    h.promise().wait = {WaitKind::RealSeconds, TimeOf(h).UnscaledTime() + seconds, 0, 0, {}};
}

void WaitFixedUpdate::await_suspend(Routine::Handle h) const {
    // Made at step count 4, this wait ends once the count passed in is 5.
    h.promise().wait = {WaitKind::FixedUpdate, 0.0, 0, TimeOf(h).FixedStepCount(), {}};
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    h.promise().wait = {WaitKind::Until, 0.0, 0, 0, predicate};
}

} // namespace engine
