/*
 * Implements the handles that game code holds on tweens and sequences. Each call forwards to a
 * shared core, and the guard it goes through decides whether it has an effect: settings need a
 * live core, timing settings mostly also need one that has not started or been nested, and control
 * calls need one without a parent. The core does the moving, while this code adds the play state,
 * some callbacks and the auto-kill that follow a jump. Sequence calls hand tweens to the sequence
 * core and log the reason when one is turned down.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/tween/SequenceCore.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Gives null for an empty handle and for a killed tween alike, which is what turns the setters
// into no-ops.
detail::TweenCore* Tween::Editable() const {
    detail::TweenCore* c = _core.get();
    return (c && c->active) ? c : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* c = Editable()) {
        // Unset is resolved here by kind: Linear for a sequence, OutQuad for a tweener.
        if (ease == Ease::Unset)
            ease = c->IsSequence() ? Ease::Linear : Ease::OutQuad;
        c->ease = ease;
        // EaseFraction prefers a custom function, then a curve, over the enum, so a leftover one
        // would hide the new ease.
        c->curve.reset();
        c->easeFunction = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshoot) {
    // Runs first because it also resolves Unset and drops any curve or function.
    SetEase(ease);
    // Flash counts are whole numbers: 3.7 is stored as 3. Other eases keep the fraction.
    if (auto* c = Editable())
        c->overshoot = IsFlashEase(ease) ? std::trunc(overshoot) : overshoot;
    return *this;
}

Tween& Tween::SetEase(Ease ease, float amplitude, float period) {
    // The amplitude shares the core's overshoot field; only the period has its own.
    SetEase(ease, amplitude);
    if (auto* c = Editable())
        c->period = period;
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (auto* c = Editable()) {
        // Keeps its own immutable copy, so later edits to the caller's curve do not change a
        // running tween.
        c->curve = std::make_shared<const AnimationCurve>(curve);
        c->easeFunction = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(std::function<float(float)> easeFunction) {
    if (auto* c = Editable()) {
        c->easeFunction = std::move(easeFunction);
        c->curve.reset();
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* c = Editable(); c && c->TimingEditable()) {
        // After this, a negative count always means endless and zero never reaches the core, where
        // it would make the full duration 0.
        c->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // A negative delay would push the tween ahead: Advance passes on elapsed minus delay, so -1
    // would add a second to the first step.
    if (auto* c = Editable(); c && c->TimingEditable())
        c->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetUpdate(bool independent) {
    return SetUpdate(UpdateType::Normal, independent);
}

Tween& Tween::SetUpdate(UpdateType type, bool independent) {
    // Only nesting blocks this setting; a started top-level tween may still change its update
    // type.
    if (auto* c = Editable(); c && !c->parent) {
        c->updateType = type;
        c->independent = independent;
    }
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (auto* c = Editable(); c && c->TimingEditable())
        c->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    // Sequences ignore this setting.
    if (auto* c = Editable(); c && c->TimingEditable() && !c->IsSequence())
        c->relative = relative;
    return *this;
}

Tween& Tween::SetId(std::string id) {
    if (auto* c = Editable())
        c->id = std::move(id);
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    if (auto* c = Editable())
        c->target = target;
    return *this;
}

Tween& Tween::SetLink(std::weak_ptr<const void> owner) {
    if (auto* c = Editable()) {
        c->link = std::move(owner);
        // The flag is needed because a weak pointer that was never set also reads as expired;
        // without it, unlinked tweens would die at once.
        c->hasLink = true;
    }
    return *this;
}

Tween& Tween::From(bool relative) {
    // On a sequence this does nothing unless its core overrides MakeFrom, whose base version is
    // empty.
    if (auto* c = Editable())
        c->MakeFrom(relative);
    return *this;
}

namespace {
// Shared body of the OnX and AddOnX setters; the member pointer picks the slot. A null core is
// ignored. An empty callback clears the slot when replacing and changes nothing when appending.
Tween& SetCallback(Tween& tween, detail::TweenCore* core, detail::CallbackList detail::TweenCore::*slot,
                   TweenCallback cb, bool append) {
    if (core) {
        if (append)
            (core->*slot).Add(std::move(cb));
        else
            (core->*slot).Set(std::move(cb));
    }
    return tween;
}
} // namespace

Tween& Tween::OnStart(TweenCallback cb) {
    return SetCallback(*this, Editable(), &detail::TweenCore::onStart, std::move(cb), false);
}
Tween& Tween::OnPlay(TweenCallback cb) {
    return SetCallback(*this, Editable(), &detail::TweenCore::onPlay, std::move(cb), false);
}
Tween& Tween::OnPause(TweenCallback cb) {
    return SetCallback(*this, Editable(), &detail::TweenCore::onPause, std::move(cb), false);
}
Tween& Tween::OnUpdate(TweenCallback cb) {
    return SetCallback(*this, Editable(), &detail::TweenCore::onUpdate, std::move(cb), false);
}
Tween& Tween::OnStepComplete(TweenCallback cb) {
    return SetCallback(*this, Editable(), &detail::TweenCore::onStepComplete, std::move(cb), false);
}
Tween& Tween::OnComplete(TweenCallback cb) {
    return SetCallback(*this, Editable(), &detail::TweenCore::onComplete, std::move(cb), false);
}
Tween& Tween::OnKill(TweenCallback cb) {
    return SetCallback(*this, Editable(), &detail::TweenCore::onKill, std::move(cb), false);
}
Tween& Tween::AddOnComplete(TweenCallback cb) {
    return SetCallback(*this, Editable(), &detail::TweenCore::onComplete, std::move(cb), true);
}
Tween& Tween::AddOnStepComplete(TweenCallback cb) {
    return SetCallback(*this, Editable(), &detail::TweenCore::onStepComplete, std::move(cb), true);
}
Tween& Tween::AddOnKill(TweenCallback cb) {
    return SetCallback(*this, Editable(), &detail::TweenCore::onKill, std::move(cb), true);
}
Tween& Tween::AddOnUpdate(TweenCallback cb) {
    return SetCallback(*this, Editable(), &detail::TweenCore::onUpdate, std::move(cb), true);
}

namespace {
// Control calls on nested tweens are refused: the sequence owns their timing.
detail::TweenCore* Controllable(const std::shared_ptr<detail::TweenCore>& core, const char* operation) {
    detail::TweenCore* c = core.get();
    if (!c || !c->active)
        return nullptr;
    if (c->parent) {
        Log::Warning(std::string("Tween::") + operation +
                     " ignored: the tween is nested in a sequence; control the sequence instead");
        return nullptr;
    }
    return c;
}
} // namespace

void Tween::Kill(bool complete) {
    detail::TweenCore* c = Controllable(_core, "Kill");
    if (!c)
        return;
    // An endless or already finished tween is not moved here, but is still killed below.
    if (complete)
        c->CompleteNow(); // OnComplete may kill it; MarkKilled then does nothing
    c->MarkKilled(false);
}

void Tween::Pause() {
    detail::TweenCore* c = Controllable(_core, "Pause");
    if (!c || !c->playing)
        return;
    // Cleared before the callback runs, so OnPause sees a paused tween and may call Play itself.
    c->playing = false;
    c->Fire(c->onPause);
}

void Tween::Play() {
    detail::TweenCore* c = Controllable(_core, "Play");
    // A finished tween cannot be resumed; it has to be moved back first with Restart, Rewind or
    // Goto.
    if (!c || c->playing || c->complete)
        return;
    c->playing = true;
    // Before the first play, or while the delay runs, OnPlay is left to GotoFull, which fires it
    // with OnStart. Firing here too would report it twice.
    if (c->playedOnce && c->delayComplete)
        c->Fire(c->onPlay);
}

void Tween::TogglePause() {
    if (IsPlaying())
        Pause();
    else
        Play();
}

void Tween::Restart(bool includeDelay) {
    detail::TweenCore* c = Controllable(_core, "Restart");
    if (!c)
        return;
    // Read before the flag is overwritten. A tween that finished by playing counts as paused,
    // since Advance clears the flag at the end.
    const bool wasPaused = !c->playing;
    c->RewindNow(includeDelay);
    c->playing = true;
    // Rewinding with the delay has just cleared delayComplete, so this fires only when the delay
    // is skipped.
    if (wasPaused && c->playedOnce && c->delayComplete)
        c->Fire(c->onPlay);
}

void Tween::Rewind(bool includeDelay) {
    detail::TweenCore* c = Controllable(_core, "Rewind");
    if (!c)
        return;
    c->RewindNow(includeDelay);
    // Stops without firing OnPause.
    c->playing = false;
}

void Tween::Complete() {
    detail::TweenCore* c = Controllable(_core, "Complete");
    if (!c)
        return;
    // Only the call that did the completing may auto-kill (a callback can call Complete again).
    if (c->CompleteNow() && c->active && c->complete && c->autoKill)
        c->MarkKilled(false);
}

void Tween::Goto(float seconds, bool andPlay) {
    detail::TweenCore* c = Controllable(_core, "Goto");
    if (!c)
        return;
    // The jump counts from after the delay, so the delay is marked as spent; otherwise the next
    // Advance would still wait for it.
    c->delayComplete = true;
    c->elapsedDelay = c->delay;
    c->GotoFull(std::max(0.0f, seconds), false);
    // An expired link or a failed startup kills the tween inside GotoFull.
    if (!c->active)
        return;
    c->playing = andPlay && !c->complete;
    // OnKill runs here even though the silent jump skipped OnComplete.
    if (c->complete && c->autoKill)
        c->MarkKilled(false);
}

bool Tween::IsActive() const {
    return _core && _core->active;
}
bool Tween::IsPlaying() const {
    return IsActive() && _core->playing;
}
bool Tween::IsComplete() const {
    // Unlike IsPlaying, this stays true after the tween is killed, so a handle can tell a finished
    // tween from one stopped early.
    return _core && _core->complete;
}
bool Tween::IsNested() const {
    return IsActive() && _core->parent != nullptr;
}

float Tween::Elapsed(bool includeLoops) const {
    if (!_core)
        return 0.0f;
    return includeLoops ? static_cast<float>(_core->fullPosition) : _core->position;
}

float Tween::Duration(bool includeLoops) const {
    if (!_core)
        return 0.0f;
    return includeLoops ? _core->FullDuration() : _core->duration;
}

float Tween::Delay() const {
    return _core ? _core->delay : 0.0f;
}
int Tween::Loops() const {
    return _core ? _core->loops : 0;
}
int Tween::CompletedLoops() const {
    return _core ? _core->completedLoops : 0;
}

const std::string& Tween::Id() const {
    // Static, so the returned reference stays valid for an empty handle.
    static const std::string empty;
    return _core ? _core->id : empty;
}

// ---------------------------------------------------------------------------------------

Sequence::Sequence(std::shared_ptr<detail::SequenceCore> core) : Tween(std::move(core)) {}

// The cast is unchecked and relies on the constructor accepting only sequence cores. A killed
// sequence still yields its core, which lets Refused name that reason.
detail::SequenceCore* Sequence::SequenceCore() const {
    return static_cast<detail::SequenceCore*>(_core.get());
}

// Works out the reason after a failed attempt, for the log only. The sequence's own state is
// tested first, then the tween, whose core must be known to exist before CanNest takes it by
// reference. Callers must have a core, as it is dereferenced here.
bool Sequence::Refused(const Tween& tween, bool accepted, const char* operation) const {
    if (accepted)
        return false;
    const detail::SequenceCore* s = SequenceCore();
    const char* why = "unknown";
    if (!s->active)
        why = "the sequence was killed";
    else if (s->startupDone)
        why = "the sequence has already started";
    else if (s->parent)
        why = "the sequence is nested in another sequence";
    else if (!tween.Core())
        why = "the tween is empty";
    else if (const char* reason = s->CanNest(*tween.Core()))
        why = reason;
    Log::Warning(std::string("Sequence::") + operation + " refused: " + why);
    return true;
}

Sequence& Sequence::Append(const Tween& tween) {
    // The core tries the append while the arguments are evaluated; Refused then only reports the
    // result. Join, Insert and Prepend work the same way.
    if (auto* s = SequenceCore())
        Refused(tween, s->Append(tween.Core()), "Append");
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (auto* s = SequenceCore())
        Refused(tween, s->Join(tween.Core()), "Join");
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    if (auto* s = SequenceCore())
        Refused(tween, s->Insert(atSeconds, tween.Core()), "Insert");
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    if (auto* s = SequenceCore())
        Refused(tween, s->Prepend(tween.Core()), "Prepend");
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* s = SequenceCore())
        s->AppendInterval(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* s = SequenceCore())
        s->PrependInterval(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback cb) {
    if (auto* s = SequenceCore())
        s->InsertCallback(s->duration, std::move(cb));
    return *this;
}

Sequence& Sequence::PrependCallback(TweenCallback cb) {
    if (auto* s = SequenceCore())
        s->PrependCallback(std::move(cb));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, TweenCallback cb) {
    if (auto* s = SequenceCore())
        s->InsertCallback(atSeconds, std::move(cb));
    return *this;
}

} // namespace engine
