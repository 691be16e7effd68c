/*
 * Declares the scheduler, which takes over a coroutine's frame from the Routine passed to Start
 * and destroys it when the routine ends or is stopped.
 */
#pragma once
// Owns the running routines and resumes them at their documented points of the frame.
#include "engine/core/Routine.h"

#include <vector>

namespace engine {

class Component;
class Time;

class RoutineScheduler {
public:
    // Keeps a reference, so the Time must outlive the scheduler.
    explicit RoutineScheduler(const Time& time) : _time(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAllOwnedBy(const Component& owner);
    bool IsRunning(RoutineId id) const;
    size_t RunningCount() const;

    // Loop entry points.
    void ResumeAfterFixedStep(long long fixedStepIndex);
    void ResumeAfterUpdate(long long frameIndex);

    const Time& GetTime() const { return _time; }

private:
    struct Entry {
        RoutineId id;
        // Null marks a stopped routine whose frame is still to be freed; ownerHandle tells whether
        // the component is still alive.
        const Component* owner;
        std::weak_ptr<Component> ownerHandle;
        Routine::Handle handle;
    };
    bool Ready(const Entry& e, bool fixedPhase, long long index) const;
    void ResumeReady(bool fixedPhase, long long index);
    void Resume(Entry& e);
    void Compact();

    const Time& _time;
    std::vector<Entry> _entries;
    // Starts at 1 because an id of 0 means no routine.
    unsigned long long _nextId = 1;
    // Counts nested resumes, as when a running routine starts another; frames of stopped routines
    // are freed only at 0.
    int _resumeDepth = 0;
};

} // namespace engine
