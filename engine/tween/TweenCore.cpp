/*
 * Moves one tween along its timeline and reports what happened on the way. Advance uses up the
 * delay and passes the rest to GotoFull, which starts the tween on first use, derives cycle and
 * position, lets the subclass apply them and then fires callbacks. Any callback may kill or move
 * the same tween, so moves carry a serial number and an outer move stops once it sees a change.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

float TweenCore::FullDuration() const {
    // Tested first because multiplying by -1 would give a negative length. Infinity also lets
    // GotoFull clamp without an upper limit.
    if (loops < 0)
        return std::numeric_limits<float>::infinity();
    return duration * static_cast<float>(loops);
}

float TweenCore::EaseFraction(float f) const {
    if (easeFunction)
        return easeFunction(f);
    // The fraction is stretched over the curve's keys: with a last key at 2, a fraction of 0.5
    // reads the curve at 1.
    if (curve)
        return curve->Evaluate(f * curve->EndTime());
    return EvaluateEase(ease, f, overshoot, period);
}

bool TweenCore::Fire(const CallbackList& list) {
    if (list.callbacks.empty())
        return active;
    // A changed serial means a callback moved the tween, so the remaining callbacks would describe
    // an outdated position.
    const unsigned serial = moveSerial;
    // Index loop: a callback may add callbacks to this very slot.
    for (size_t i = 0; i < list.callbacks.size(); ++i) {
        list.callbacks[i]();
        if (!active || moveSerial != serial)
            return false;
    }
    return true;
}

void TweenCore::Advance(float dt) {
    if (!delayComplete) {
        elapsedDelay += dt;
        if (elapsedDelay < delay)
            return;
        // Time beyond the delay is played, not lost: with a delay of 0.5, 0.48 elapsed and a step
        // of 0.04, 0.02 goes to the timeline.
        dt = elapsedDelay - delay;
        elapsedDelay = delay;
        delayComplete = true;
    }
    GotoFull(fullPosition + dt, true);
    if (active && complete)
        playing = false;
}

void TweenCore::GotoFull(double target, bool withCallbacks) {
    if (!active)
        return;
    // Comes before Startup and Apply, which may touch the linked object.
    if (LinkExpired()) {
        MarkKilled(true);
        return;
    }
    if (!startupDone) {
        // Set before Startup runs, so timing settings are already locked and a nested move cannot
        // start the tween twice.
        startupDone = true;
        if (!Startup()) {
            MarkKilled(true);
            return;
        }
    }
    // Silent jumps leave playedOnce alone, so OnStart waits for the first move with callbacks.
    if (withCallbacks && !playedOnce) {
        playedOnce = true;
        if (!Fire(onStart) || !Fire(onPlay))
            return;
    }

    const unsigned serial = ++moveSerial;
    const double full = FullDuration();
    target = std::clamp(target, 0.0, full);
    const int prevLoops = completedLoops;
    const float prevPos = position;
    const bool wasComplete = complete;
    // Taken before the fields change. A finished cycle's end belongs to that cycle: one loop done
    // with position equal to duration gives index 0.
    const int prevCycle = CycleIndex(prevLoops, prevPos);

    fullPosition = target;
    // A zero-length tween is complete as soon as it plays; a silent jump to 0 rewinds it.
    const bool reachesEnd = duration <= 0.0f ? (target > 0.0 || withCallbacks) : target >= full;
    if (reachesEnd) {
        // An endless tween of zero length counts as one finished cycle.
        completedLoops = loops < 0 ? 1 : loops;
        position = duration;
        complete = true;
    } else if (duration <= 0.0f) {
        completedLoops = 0;
        position = 0.0f;
        complete = false;
    } else {
        // Most moves stay inside the current cycle: skip the division then.
        const double cycleStart = static_cast<double>(prevLoops) * duration;
        if (!wasComplete && target >= cycleStart && target - cycleStart < duration) {
            completedLoops = prevLoops;
        } else {
            // With a duration of 2, a target of 5 gives 2 finished loops and a position of 1.
            completedLoops = static_cast<int>(std::floor(target / duration));
        }
        position = static_cast<float>(target - static_cast<double>(completedLoops) * duration);
        // Below the cycle's end: a position equal to it would read as the previous cycle's end.
        position = std::clamp(position, 0.0f, std::nextafter(duration, 0.0f));
        complete = false;
    }

    Apply(prevCycle, prevPos, CycleIndex(completedLoops, position), position, withCallbacks);
    if (!active || moveSerial != serial || !withCallbacks)
        return;

    if (!Fire(onUpdate))
        return;
    // One step may cross several cycles: going from 1 finished loop to 3 fires this twice. Moving
    // backwards fires nothing.
    for (int i = prevLoops; i < completedLoops; ++i) {
        if (!Fire(onStepComplete))
            return;
    }
    if (complete && !wasComplete)
        Fire(onComplete);
}

bool TweenCore::CompleteNow() {
    if (!active || loops < 0 || complete)
        return false;
    delayComplete = true;
    elapsedDelay = delay;
    GotoFull(FullDuration(), true);
    if (active && complete)
        playing = false;
    return true;
}

void TweenCore::RewindNow(bool includeDelay) {
    if (!active)
        return;
    // Before startup no start values have been read, so there is nothing to put back and only the
    // counters are reset.
    if (startupDone)
        GotoFull(0.0, false);
    // Bumped even when no move was made, so a callback run that is under way notices the rewind.
    ++moveSerial;
    fullPosition = 0.0;
    position = 0.0f;
    completedLoops = 0;
    complete = false;
    if (includeDelay) {
        elapsedDelay = 0.0f;
        delayComplete = false;
    }
}

void TweenCore::MarkKilled(bool quiet) {
    if (!active)
        return;
    // Cleared before any callback, so a Kill from inside OnKill returns at once and OnKill cannot
    // run twice.
    active = false;
    playing = false;
    OnKilled(quiet);
    if (!quiet) {
        for (size_t i = 0; i < onKill.callbacks.size(); ++i)
            onKill.callbacks[i]();
    }
}

// Also breaks ownership cycles, such as a callback that captures a handle to its own tween.
void TweenCore::ReleaseResources() {
    for (CallbackList* list : {&onStart, &onPlay, &onPause, &onUpdate, &onStepComplete, &onComplete, &onKill})
        list->callbacks.clear();
    curve.reset();
    easeFunction = nullptr;
}

} // namespace engine::detail
