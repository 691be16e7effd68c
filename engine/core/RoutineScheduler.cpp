/*
 * Runs each routine from its start to its end or stop. Start resumes it at once, then the two loop
 * entry points test its recorded wait and resume it when that is met. Code inside a routine may
 * start or stop others, so while a resume is on the stack, stopping only clears the entry's owner,
 * and Compact frees the frames later.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : _entries)
        if (e.handle) e.handle.destroy();
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    // Must precede the first resume, since the awaitables read the time through this pointer.
    handle.promise().scheduler = this;
    const RoutineId id{_nextId++};
    _entries.push_back({id, &owner, owner.WeakSelf(), handle});
    // Runs to its first suspension now, as the game's engine does.
    Resume(_entries.back());
    Compact();
    return id;
}

void RoutineScheduler::Resume(Entry& e) {
    Routine::Handle h = e.handle;
    ++_resumeDepth;
    // Clears the old wait, so a predicate it held is released before the routine records a new
    // one.
    h.promise().wait = {};
    h.resume(); // may start or stop routines: e may dangle afterwards, h does not
    --_resumeDepth;
    if (h.done()) {
        // Searched again by handle because the vector may have been reallocated during the resume.
        for (auto& entry : _entries)
            if (entry.handle == h) {
                entry.handle = {};
                break;
            }
        h.destroy();
    }
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : _entries) {
        if (e.id != id || !e.handle) continue;
        if (_resumeDepth > 0) {
            // The routine may be the one running now; drop it once it suspends.
            e.owner = nullptr;
        } else {
            e.handle.destroy();
            e.handle = {};
        }
    }
    Compact();
}

void RoutineScheduler::StopAllOwnedBy(const Component& owner) {
    for (auto& e : _entries)
        if (e.owner == &owner) e.owner = nullptr; // released below or after the current resume
    Compact();
}

// False as soon as a stop clears the owner, even if the frame has yet to be destroyed.
bool RoutineScheduler::IsRunning(RoutineId id) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const Entry& e) { return e.id == id && e.handle && e.owner; });
}

size_t RoutineScheduler::RunningCount() const {
    return std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return e.handle && e.owner; });
}

bool RoutineScheduler::Ready(const Entry& e, bool fixedPhase, long long index) const {
    const RoutineWait& w = e.handle.promise().wait;
    switch (w.kind) {
    case WaitKind::FixedUpdate: return fixedPhase && index > w.fixedStep;
    // The comparison is strict: a wait made in frame 7 is not met by that frame's own pass, only
    // from frame 8 on.
    case WaitKind::NextFrame: return !fixedPhase && index > w.frame;
    case WaitKind::ScaledSeconds: return !fixedPhase && _time.ScaledTime() >= w.until;
    case WaitKind::RealSeconds: return !fixedPhase && _time.UnscaledTime() >= w.until;
    case WaitKind::Until: return !fixedPhase && w.predicate && w.predicate();
    case WaitKind::None: return !fixedPhase;
    }
    return false;
}

void RoutineScheduler::ResumeReady(bool fixedPhase, long long index) {
    // Fixed up front, so routines started during this pass, which have already run to their first
    // suspension, are not resumed again in it.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (i >= _entries.size()) break;
        Entry& e = _entries[i];
        if (!e.handle || !e.owner) continue;
        // The locked pointer also keeps the component alive while its routine runs.
        auto owner = e.ownerHandle.lock();
        if (!owner || owner->IsDestroyed()) {
            e.owner = nullptr;
            continue;
        }
        if (Ready(e, fixedPhase, index)) Resume(e);
    }
    Compact();
}

void RoutineScheduler::ResumeAfterFixedStep(long long fixedStepIndex) { ResumeReady(true, fixedStepIndex); }

void RoutineScheduler::ResumeAfterUpdate(long long frameIndex) { ResumeReady(false, frameIndex); }

void RoutineScheduler::Compact() {
    // Destroying a coroutine that is still executing is undefined behaviour, so cleanup waits
    // until no resume is active.
    if (_resumeDepth > 0) return;
    for (auto& e : _entries)
        if (!e.owner && e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
    std::erase_if(_entries, [](const Entry& e) { return !e.handle; });
}

} // namespace engine
