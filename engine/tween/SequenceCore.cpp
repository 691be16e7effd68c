#include "engine/tween/SequenceCore.h"

#include <algorithm>

namespace engine::detail {
namespace {
constexpr int MAX_CYCLES_PER_MOVE = 64; // a huge step over tiny cycles plays only the last ones
}

SequenceCore::~SequenceCore() {
    // Handles may outlive the sequence; their cores must not point at it.
    for (Item& it : _items) {
        if (it.tween)
            it.tween->parent = nullptr;
    }
}

const char* SequenceCore::CanNest(const TweenCore& tween) const {
    if (&tween == this)
        return "a sequence cannot hold itself";
    if (!tween.active)
        return "the tween was killed";
    if (tween.parent != nullptr)
        return "the tween is already in a sequence";
    if (tween.startupDone)
        return "the tween has already started";
    if (tween.manager != manager)
        return "the tween belongs to another manager";
    return nullptr;
}

bool SequenceCore::Contains(const TweenCore& tween) const {
    return std::any_of(_items.begin(), _items.end(),
                       [&](const Item& it) { return it.tween.get() == &tween; });
}

bool SequenceCore::Insert(float at, const std::shared_ptr<TweenCore>& tween) {
    if (!Editable() || !tween || CanNest(*tween) != nullptr)
        return false;
    at = std::max(0.0f, at) + tween->delay; // the nested tween's delay becomes an interval
    _lastInsertTime = at;
    tween->parent = this;
    tween->locked = true;
    if (tween->loops < 0)
        tween->loops = 1;
    tween->autoKill = false;
    tween->delay = 0.0f;
    tween->elapsedDelay = 0.0f;
    tween->delayComplete = true;
    const float end = at + tween->FullDuration();
    _items.push_back({at, end, tween, {}});
    duration = std::max(duration, end);
    return true;
}

bool SequenceCore::Prepend(const std::shared_ptr<TweenCore>& tween) {
    if (!Editable() || !tween || CanNest(*tween) != nullptr)
        return false;
    if (tween->loops < 0)
        tween->loops = 1;
    const float length = tween->delay + tween->FullDuration();
    Shift(length);
    duration += length;
    return Insert(0.0f, tween);
}

bool SequenceCore::InsertCallback(float at, TweenCallback callback) {
    if (!Editable() || !callback)
        return false;
    at = std::max(0.0f, at);
    _lastInsertTime = at;
    _items.push_back({at, at, nullptr, std::move(callback)});
    duration = std::max(duration, at);
    return true;
}

bool SequenceCore::AppendInterval(float seconds) {
    if (!Editable())
        return false;
    _lastInsertTime = duration; // a Join after an interval starts where the interval starts
    duration += std::max(0.0f, seconds);
    return true;
}

bool SequenceCore::PrependInterval(float seconds) {
    if (!Editable())
        return false;
    seconds = std::max(0.0f, seconds);
    Shift(seconds);
    duration += seconds;
    _lastInsertTime = 0.0f;
    return true;
}

bool SequenceCore::PrependCallback(TweenCallback callback) {
    return InsertCallback(0.0f, std::move(callback));
}

void SequenceCore::Shift(float seconds) {
    for (Item& it : _items) {
        it.start += seconds;
        it.end += seconds;
    }
    _lastInsertTime += seconds;
}

bool SequenceCore::Startup() {
    std::stable_sort(_items.begin(), _items.end(),
                     [](const Item& a, const Item& b) { return a.start < b.start; });
    return true;
}

float SequenceCore::Effective(int cycle, float pos) const {
    if (duration <= 0.0f)
        return 0.0f;
    const bool backwards = loopType == LoopType::Yoyo && (cycle % 2) != 0;
    const float t = backwards ? duration - pos : pos;
    return duration * EaseFraction(t / duration);
}

void SequenceCore::Apply(int prevCycle, float prevPos, int cycle, float pos, bool withCallbacks) {
    if (cycle == prevCycle) {
        Run(Effective(prevCycle, prevPos), Effective(cycle, pos), withCallbacks, _freshCycle);
        return;
    }
    if (cycle < prevCycle) {
        // A jump back to an earlier cycle: replay that cycle from its start.
        RewindChildren();
        Run(0.0f, Effective(cycle, pos), withCallbacks, true);
        return;
    }
    const unsigned serial = moveSerial;
    Run(Effective(prevCycle, prevPos), Effective(prevCycle, duration), withCallbacks, _freshCycle);
    for (int c = std::max(prevCycle + 1, cycle - MAX_CYCLES_PER_MOVE); c <= cycle; ++c) {
        if (!active || moveSerial != serial)
            return;
        if (loopType != LoopType::Yoyo) {
            RewindChildren();
            _freshCycle = true;
        }
        Run(Effective(c, 0.0f), Effective(c, c == cycle ? pos : duration), withCallbacks, _freshCycle);
    }
}

void SequenceCore::Run(float from, float to, bool withCallbacks, bool includeFrom) {
    const unsigned serial = moveSerial;
    auto moved = [&] { return !active || moveSerial != serial; };
    if (to >= from) {
        for (size_t i = 0; i < _items.size(); ++i) {
            Item& it = _items[i];
            if (!it.tween) {
                const bool due = (it.start > from || (includeFrom && it.start == from)) && it.start <= to;
                if (withCallbacks && due) {
                    TweenCallback callback = it.callback; // the callback may kill the sequence
                    callback();
                    if (moved())
                        return;
                }
                continue;
            }
            if (it.start > to || it.end < from)
                continue;
            TweenCore& t = *it.tween;
            if (!t.active || (it.end <= from && t.complete))
                continue;
            t.GotoFull(std::clamp(to - it.start, 0.0f, it.end - it.start), withCallbacks);
            if (moved())
                return;
        }
        if (withCallbacks)
            _freshCycle = false;
    } else {
        for (size_t i = _items.size(); i-- > 0;) {
            Item& it = _items[i];
            if (!it.tween || it.end < to || it.start > from)
                continue;
            TweenCore& t = *it.tween;
            if (!t.active || !t.startupDone)
                continue;
            t.GotoFull(std::max(0.0f, to - it.start), withCallbacks);
            if (moved())
                return;
        }
        if (to <= 0.0f)
            _freshCycle = true;
    }
}

void SequenceCore::RewindChildren() {
    for (size_t i = _items.size(); i-- > 0;) {
        Item& it = _items[i];
        if (it.tween && it.tween->active && it.tween->startupDone)
            it.tween->RewindNow(false);
    }
    _freshCycle = true;
}

void SequenceCore::OnKilled(bool quiet) {
    for (Item& it : _items) {
        if (it.tween)
            it.tween->MarkKilled(quiet);
    }
}

void SequenceCore::ReleaseResources() {
    TweenCore::ReleaseResources();
    for (Item& it : _items) {
        if (!it.tween)
            continue;
        it.tween->parent = nullptr;
        it.tween->ReleaseResources();
    }
    _items.clear();
}

} // namespace engine::detail
