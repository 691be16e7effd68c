#pragma once
// Internal state machine shared by tweeners and sequences. Game code uses the handles in
// Tween.h; this header is for TweenManager, TweenerCore and SequenceCore.
//
// Time model: a tween waits `delay`, then plays `loops` cycles of `duration` seconds each.
// fullPosition runs from 0 to duration * loops (infinite loops: no end). A cycle index and a
// local position inside it are derived from fullPosition; Yoyo plays odd cycles backwards
// and Incremental shifts each cycle by the whole change. Callbacks follow the library the
// game was written for: OnStart (first play, after the delay), OnPlay (that moment and every
// resume), OnUpdate (every step), OnStepComplete (every finished cycle), OnComplete (end of
// the last cycle), OnKill (when killed).
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class TweenManager;

enum class UpdateType : int {
    Normal = 0, // after the frame's Updates
    Late = 1,   // after the frame's LateUpdates
    Fixed = 2,  // in each physics step
};

enum class LoopType : int {
    Restart = 0,     // every cycle starts again from the start value
    Yoyo = 1,        // odd cycles run backwards
    Incremental = 2, // every cycle continues from where the previous one ended
};

using TweenCallback = std::function<void()>;

namespace detail {

class SequenceCore;

// One callback slot; OnX replaces, AddOnX appends (both run in order).
struct CallbackList {
    std::vector<TweenCallback> callbacks;
    void Set(TweenCallback cb) {
        callbacks.clear();
        if (cb)
            callbacks.push_back(std::move(cb));
    }
    void Add(TweenCallback cb) {
        if (cb)
            callbacks.push_back(std::move(cb));
    }
};

class TweenCore : public std::enable_shared_from_this<TweenCore> {
  public:
    virtual ~TweenCore() = default;
    virtual bool IsSequence() const { return false; }
    // Tweeners only: start from the given value instead (see Tween::From).
    virtual void MakeFrom(bool /*relative*/) {}

    // ---- settings (timing ones are locked once the tween started or joined a sequence)
    bool TimingEditable() const { return active && !startupDone && parent == nullptr && !locked; }
    float FullDuration() const; // infinity for endless loops
    float EaseFraction(float timeFraction) const;

    float delay = 0.0f;
    float duration = 0.0f; // one cycle, seconds
    int loops = 1;         // -1 = endless
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    float overshoot = DEFAULT_EASE_OVERSHOOT;
    float period = DEFAULT_EASE_PERIOD;
    std::shared_ptr<const AnimationCurve> curve; // ease by curve when set
    std::function<float(float)> easeFunction;    // custom ease when set
    UpdateType updateType = UpdateType::Normal;
    bool independent = false; // unscaled time
    bool autoKill = true;
    bool relative = false;
    std::string id;
    const void* target = nullptr; // identity for kill/pause by target; never dereferenced
    std::weak_ptr<const void> link;
    bool hasLink = false;

    CallbackList onStart, onPlay, onPause, onUpdate, onStepComplete, onComplete, onKill;

    // ---- state
    TweenManager* manager = nullptr; // cleared when the manager goes away
    SequenceCore* parent = nullptr;  // set while nested in a sequence
    bool active = true;              // false once killed
    bool locked = false;             // nested: timing fixed by the sequence
    bool playing = true;
    bool startupDone = false;
    bool playedOnce = false;
    bool delayComplete = false;
    bool complete = false;
    float elapsedDelay = 0.0f;
    double fullPosition = 0.0; // double: endless loops run for hours
    int completedLoops = 0;
    float position = 0.0f; // inside the current cycle

    // ---- behaviour
    bool LinkExpired() const { return hasLink && link.expired(); }
    // Advances a top-level tween by dt seconds (delay first).
    void Advance(float dt);
    // Moves to a position on the whole timeline; `withCallbacks` false is a silent jump.
    void GotoFull(double target, bool withCallbacks);
    // Jumps to the end with callbacks (no effect on endless loops). Returns false if nothing happened.
    bool CompleteNow();
    // Back to the start, silently; the delay runs again when includeDelay.
    void RewindNow(bool includeDelay);
    // Marks inactive; `quiet` skips OnKill (used when the linked target is gone).
    void MarkKilled(bool quiet);

    // Drops callbacks and getters/setters once the manager has let go of a killed tween, so
    // captured objects are released (never while one of them may be running).
    virtual void ReleaseResources();

    // Runs the slot; false when a callback killed or moved the tween (the caller stops).
    bool Fire(const CallbackList& list);

  protected:
    // Reads start values. False means the tween cannot run (killed quietly).
    virtual bool Startup() = 0;
    // Applies the timeline move from (prevCycle, prevPos) to (cycle, pos).
    virtual void Apply(int prevCycle, float prevPos, int cycle, float pos, bool withCallbacks) = 0;
    virtual void OnKilled(bool /*quiet*/) {}

    unsigned moveSerial = 0; // bumped by every move, so a move can tell a callback moved it

    int CycleIndex(int loopsDone, float pos) const {
        return (pos >= duration && loopsDone > 0) ? loopsDone - 1 : loopsDone;
    }
};

} // namespace detail
} // namespace engine
