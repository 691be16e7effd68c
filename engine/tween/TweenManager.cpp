/*
 * Owns the registered tweens and drives them. Update advances the top-level tweens of one update
 * type, kills those that are finished or whose link is gone, and then Compact drops dead and
 * nested ones from the list. Bulk operations walk a snapshot and act through ordinary handles, so
 * the same rules and callbacks apply as for single calls. Killing only marks a tween; it stays in
 * the list until the next Compact.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

TweenManager::~TweenManager() {
    // Handles may outlive the manager: they see killed tweens. No callback runs here.
    for (auto& core : _tweens) {
        core->MarkKilled(true);
        core->manager = nullptr;
        core->ReleaseResources();
    }
}

// The list shares ownership, so a tween keeps running when the caller drops its handle. The back
// pointer must be cleared before the manager goes away, which the destructor does.
void TweenManager::Register(std::shared_ptr<detail::TweenCore> core) {
    core->manager = this;
    _tweens.push_back(std::move(core));
}

void TweenManager::Update(UpdateType type, float scaledDt, float unscaledDt) {
    // A nested call would compact the list while the outer loop still indexes up to its old count.
    if (_updating) {
        Log::Error("TweenManager::Update called from inside a tween callback; ignored");
        return;
    }
    _updating = true;
    // Negative steps become 0, so Update never runs a tween backwards.
    scaledDt = std::max(0.0f, scaledDt);
    unscaledDt = std::max(0.0f, unscaledDt);
    // Tweens created by callbacks land past `count` and wait for the next call.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // Raw pointer: the vector may grow (never shrink) during the loop, and its element
        // keeps the tween alive wherever it moves.
        detail::TweenCore* core = _tweens[i].get();
        // Nested tweens are moved by their sequence; advancing them here as well would move them
        // twice. One nested by a callback earlier in this loop is skipped too.
        if (!core->active || core->parent)
            continue;
        // Checked for paused tweens and every update type too, so a dead link never lingers.
        if (core->LinkExpired()) {
            core->MarkKilled(true);
            continue;
        }
        if (!core->playing || core->updateType != type)
            continue;
        core->Advance(core->independent ? unscaledDt : scaledDt);
        // Checked again because callbacks may have killed or restarted the tween; a restarted one
        // is no longer complete and survives. With auto-kill off, a finished tween stays
        // registered and can be restarted.
        if (core->active && core->complete && core->autoKill)
            core->MarkKilled(false);
    }
    _updating = false;
    Compact();
}

void TweenManager::Compact() {
    // Nested tweens leave this list too, but keep their callbacks, since their sequence still uses
    // them.
    auto gone = [](const std::shared_ptr<detail::TweenCore>& core) { return !core->active || core->parent; };
    for (auto& core : _tweens) {
        // Released before the erase because handles may keep the core alive long after the list
        // lets go of it.
        if (!core->active && !core->parent)
            core->ReleaseResources();
    }
    _tweens.erase(std::remove_if(_tweens.begin(), _tweens.end(), gone), _tweens.end());
}

Tween TweenManager::Float(float from, float to, float seconds, std::function<void(float)> onUpdate) {
    // The getter returns a captured copy of the start value, so nothing outside is read. An empty
    // callback is allowed; the tween then just runs its time.
    return To([from] { return from; },
              [cb = std::move(onUpdate)](const float& v) {
                  if (cb)
                      cb(v);
              },
              to, seconds);
}

Sequence TweenManager::CreateSequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    Register(core);
    return Sequence(core);
}

// Builds a sequence that holds only an interval. The callback sits on OnStepComplete, so it runs
// once per finished cycle: setting 3 loops on the returned handle before it starts gives three
// calls. OnComplete stays free for the caller. Returning a plain Tween keeps the same core.
Tween TweenManager::DelayedCall(float seconds, TweenCallback callback, bool ignoreTimeScale) {
    Sequence s = CreateSequence();
    s.AppendInterval(seconds);
    s.OnStepComplete(std::move(callback));
    s.SetUpdate(UpdateType::Normal, ignoreTimeScale);
    return s;
}

// Calls fn on each live top-level tween and counts the ones for which it returns true. The
// snapshot also holds a reference to each core, so none is freed during the walk.
template <class Fn> int TweenManager::ForEachTopLevel(Fn fn) {
    // Snapshot: fn may run callbacks that create or kill tweens.
    std::vector<std::shared_ptr<detail::TweenCore>> snapshot;
    for (const auto& core : _tweens) {
        if (core->active && !core->parent)
            snapshot.push_back(core);
    }
    int touched = 0;
    for (auto& core : snapshot) {
        // Tested again because an earlier fn call may have killed or nested this tween.
        if (core->active && !core->parent && fn(*core))
            ++touched;
    }
    return touched;
}

int TweenManager::Kill(const void* target, bool complete) {
    // Tweens without a target store null, so a null argument would match all of them.
    if (!target)
        return 0;
    return ForEachTopLevel([&](detail::TweenCore& core) {
        if (core.target != target)
            return false;
        // Going through a handle runs OnKill, and OnComplete when completing, just as a direct
        // call would.
        Tween(core.shared_from_this()).Kill(complete);
        return true;
    });
}

int TweenManager::KillById(std::string_view id, bool complete) {
    return ForEachTopLevel([&](detail::TweenCore& core) {
        if (core.id != id)
            return false;
        Tween(core.shared_from_this()).Kill(complete);
        return true;
    });
}

int TweenManager::Pause(const void* target) {
    if (!target)
        return 0;
    return ForEachTopLevel([&](detail::TweenCore& core) {
        // Tweens that are already paused are not counted, so the result is the number really
        // paused.
        if (core.target != target || !core.playing)
            return false;
        Tween(core.shared_from_this()).Pause();
        return true;
    });
}

int TweenManager::Play(const void* target) {
    if (!target)
        return 0;
    return ForEachTopLevel([&](detail::TweenCore& core) {
        // Play refuses finished tweens, so they are filtered out here to keep the count right.
        if (core.target != target || core.playing || core.complete)
            return false;
        Tween(core.shared_from_this()).Play();
        return true;
    });
}

int TweenManager::Complete(const void* target) {
    if (!target)
        return 0;
    return ForEachTopLevel([&](detail::TweenCore& core) {
        // Mirrors the cases CompleteNow turns down, finished and endless tweens, so only tweens
        // that can be completed are counted.
        if (core.target != target || core.complete || core.loops < 0)
            return false;
        Tween(core.shared_from_this()).Complete();
        return true;
    });
}

// Tweens that callbacks create during the walk are not in the snapshot and survive.
int TweenManager::KillAll(bool complete) {
    return ForEachTopLevel([&](detail::TweenCore& core) {
        Tween(core.shared_from_this()).Kill(complete);
        return true;
    });
}

// A tween still waiting for its delay counts, as it is already playing; paused and nested ones do
// not.
bool TweenManager::IsTweening(const void* target) const {
    return target && std::any_of(_tweens.begin(), _tweens.end(), [&](const auto& core) {
               return core->active && !core->parent && core->target == target && core->playing;
           });
}

// Includes paused tweens and finished ones kept by auto-kill off, but not killed ones still
// waiting for Compact.
size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(std::count_if(_tweens.begin(), _tweens.end(),
                                             [](const auto& core) { return core->active && !core->parent; }));
}

} // namespace engine
