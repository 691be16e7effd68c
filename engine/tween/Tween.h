#pragma once
// Handles to running tweens. A handle is a cheap value (a shared pointer inside): it stays
// safe after the tween is killed (every call becomes a no-op and IsActive() is false), and
// an empty handle ("no tween") accepts every call too, so `_fadeTween.Kill()` needs no check.
//
// Settings chain: manager.To(...).SetEase(Ease::OutCubic).SetLoops(-1, LoopType::Yoyo).
// Timing settings (loops, delay, auto-kill, update type, relative) only work before the
// tween starts and never on a tween nested in a sequence, as in the library the game was
// written for.
#include "engine/tween/TweenCore.h"

#include <memory>
#include <string>

namespace engine {

class TweenManager;

class Tween {
  public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : _core(std::move(core)) {}

    // True when the handle refers to a tween, alive or not.
    explicit operator bool() const { return _core != nullptr; }
    bool operator==(const Tween& other) const { return _core == other._core; }

    // ---- settings
    Tween& SetEase(Ease ease);
    // Back: overshoot; Elastic: amplitude; Flash: the number of flashes (whole number).
    Tween& SetEase(Ease ease, float overshoot);
    Tween& SetEase(Ease ease, float amplitude, float period);
    // Eases by a curve over its key range (time 0 .. last key maps to the tween's 0 .. 1).
    Tween& SetEase(const AnimationCurve& curve);
    Tween& SetEase(std::function<float(float)> easeFunction);
    // loops: -1 endless, below -1 becomes -1, 0 becomes 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    // Normal update; `independent` ignores the time scale (uses unscaled time).
    Tween& SetUpdate(bool independent);
    Tween& SetUpdate(UpdateType type, bool independent = false);
    Tween& SetAutoKill(bool autoKill = true);
    // The end value is an offset from the start value read when the tween starts.
    Tween& SetRelative(bool relative = true);
    Tween& SetId(std::string id);
    // Identity used by TweenManager::Kill(target) and friends; never dereferenced.
    Tween& SetTarget(const void* target);
    // Ties the tween to an object's lifetime: once the object is gone the tween dies without
    // calling its setter or any callback. A std::weak_ptr<GameObject> converts, and so does a
    // component's WeakSelf(): link to the component whose `this` the callbacks capture.
    Tween& SetLink(std::weak_ptr<const void> owner);
    // Tweeners only: start from `value` (or current + value when relative) and tween to the
    // current value; the target jumps to the start at once.
    Tween& From(bool relative = false);

    // ---- callbacks (OnX replaces, AddOnX appends)
    Tween& OnStart(TweenCallback cb);
    Tween& OnPlay(TweenCallback cb);
    Tween& OnPause(TweenCallback cb);
    Tween& OnUpdate(TweenCallback cb);
    Tween& OnStepComplete(TweenCallback cb);
    Tween& OnComplete(TweenCallback cb);
    Tween& OnKill(TweenCallback cb);
    Tween& AddOnComplete(TweenCallback cb);
    Tween& AddOnStepComplete(TweenCallback cb);
    Tween& AddOnKill(TweenCallback cb);
    Tween& AddOnUpdate(TweenCallback cb);

    // ---- control (no effect on tweens nested in a sequence, except queries)
    // complete = true jumps to the end first (OnComplete runs), then OnKill.
    void Kill(bool complete = false);
    void Pause();
    void Play();
    void TogglePause();
    // Back to the start and playing; the delay runs again when includeDelay.
    void Restart(bool includeDelay = true);
    // Back to the start, paused.
    void Rewind(bool includeDelay = true);
    // Jumps to the end of the last loop, with callbacks; no effect on endless loops.
    void Complete();
    // Jumps to a time on the whole timeline (loops included), silently; plays after if asked.
    void Goto(float seconds, bool andPlay = false);

    // ---- queries
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsNested() const;
    // Seconds played after the delay: in the current loop, or over all loops.
    float Elapsed(bool includeLoops = true) const;
    // One loop, or all loops (infinity for endless loops).
    float Duration(bool includeLoops = true) const;
    float Delay() const;
    int Loops() const;
    int CompletedLoops() const;
    const std::string& Id() const;

    const std::shared_ptr<detail::TweenCore>& Core() const { return _core; }

  protected:
    detail::TweenCore* Editable() const;

    std::shared_ptr<detail::TweenCore> _core;
};

// A timeline of tweens and callbacks. Defaults to Ease::Linear; SetEase eases the whole
// timeline. Nothing can be added once it has started (first update).
class Sequence : public Tween {
  public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::SequenceCore> core);

    Sequence& Append(const Tween& tween);
    // At the start time of the last tween, callback or interval added.
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    // At the start, pushing everything else later.
    Sequence& Prepend(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(TweenCallback cb);
    Sequence& PrependCallback(TweenCallback cb);
    Sequence& InsertCallback(float atSeconds, TweenCallback cb);

  private:
    detail::SequenceCore* SequenceCore() const;
    bool Refused(const Tween& tween, bool accepted, const char* operation) const;
};

} // namespace engine
