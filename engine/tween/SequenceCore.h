#pragma once
// A timeline of nested tweens and callbacks. Nested tweens give up their delay (it becomes
// an offset on the timeline), endless loops (they play once) and auto-kill; the sequence
// drives them and they never update on their own.
#include "engine/tween/TweenCore.h"

#include <memory>
#include <vector>

namespace engine::detail {

class SequenceCore final : public TweenCore {
  public:
    SequenceCore() { ease = Ease::Linear; }
    ~SequenceCore() override;
    SequenceCore(const SequenceCore&) = delete;
    SequenceCore& operator=(const SequenceCore&) = delete;
    bool IsSequence() const override { return true; }

    // All return false (and change nothing) when the sequence has started, or the tween
    // cannot be nested; the Sequence handle logs why.
    bool Insert(float at, const std::shared_ptr<TweenCore>& tween);
    bool Append(const std::shared_ptr<TweenCore>& tween) { return Insert(duration, tween); }
    bool Join(const std::shared_ptr<TweenCore>& tween) { return Insert(_lastInsertTime, tween); }
    bool Prepend(const std::shared_ptr<TweenCore>& tween);
    bool InsertCallback(float at, TweenCallback callback);
    bool AppendInterval(float seconds);
    bool PrependInterval(float seconds);
    bool PrependCallback(TweenCallback callback);

    // Why the last Insert/Prepend of a tween was refused, for the log.
    const char* CanNest(const TweenCore& tween) const;
    bool Contains(const TweenCore& tween) const;

    void ReleaseResources() override;

  protected:
    bool Startup() override;
    void Apply(int prevCycle, float prevPos, int cycle, float pos, bool withCallbacks) override;
    void OnKilled(bool quiet) override;

  private:
    struct Item {
        float start = 0.0f;
        float end = 0.0f;
        std::shared_ptr<TweenCore> tween; // empty for a callback
        TweenCallback callback;
    };

    bool Editable() const { return active && !startupDone && parent == nullptr; }
    void Shift(float seconds);
    // Timeline position in the children's time for a cycle and a local position.
    float Effective(int cycle, float pos) const;
    // Plays the children across [from, to] (or backwards when to < from).
    void Run(float from, float to, bool withCallbacks, bool includeFrom);
    void RewindChildren();

    std::vector<Item> _items;
    float _lastInsertTime = 0.0f;
    bool _freshCycle = true; // callbacks at the very start of a cycle are still due
};

} // namespace engine::detail
