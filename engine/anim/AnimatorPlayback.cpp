/*
 * Runs one instance of a shared controller: parameter values, the current state and, during a
 * crossfade, the next one. Update moves the clocks, collects clip events and starts at most one
 * transition; Evaluate turns the resulting state into a pose. Evaluate also remembers its result,
 * because a crossfade that is interrupted continues from the last evaluated pose. State indices of
 * -1 mean none.
 */
#include "engine/anim/AnimatorPlayback.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// The name getters return references, so the empty result must outlive the call.
const std::string EMPTY;
constexpr float EMPTY_STATE_LENGTH = 1.0f; // seconds a clip-less state counts as
} // namespace

void AnimatorPlayback::SetController(AnimatorControllerPtr controller) {
    _controller = std::move(controller);
    _values.clear();
    _warned.clear();
    _current = _previous = _next = -1;
    _sourceFrozen = false;
    if (!_controller)
        return;
    // One float per parameter, at the parameter's index. Triggers start cleared whatever their
    // default says.
    for (const AnimatorParameter& p : _controller->Parameters())
        _values.push_back(p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue);
    Enter(_controller->DefaultState(), 0.0f);
    _previous = -1;
}

// Turns a hashed id into an index into _values, or -1 when the parameter is missing or of another
// type; setters then do nothing and getters return zero or false. SetBool and GetBool accept a
// trigger, but SetTrigger does not accept a bool.
int AnimatorPlayback::Parameter(int id, AnimatorParameterType type, const char* use) const {
    if (!_controller)
        return -1;
    const int index = _controller->FindParameter(id);
    const bool ok = index >= 0 && (_controller->Parameters()[index].type == type ||
                                   // a trigger reads and writes like a bool, as in the game's engine
                                   (type == AnimatorParameterType::Bool &&
                                    _controller->Parameters()[index].type == AnimatorParameterType::Trigger));
    if (ok)
        return index;
    // One warning per id until the next SetController, as callers may ask every frame.
    if (std::find(_warned.begin(), _warned.end(), id) == _warned.end()) {
        _warned.push_back(id);
        Log::Warning(std::string("Animator: ") + use + " on controller \"" + _controller->Name() + "\": " +
                     (index < 0
                          ? "no such parameter"
                          : "parameter \"" + _controller->Parameters()[index].name + "\" has another type"));
    }
    return -1;
}

void AnimatorPlayback::SetTrigger(int id) {
    if (const int i = Parameter(id, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0)
        _values[i] = 1.0f;
}
void AnimatorPlayback::ResetTrigger(int id) {
    if (const int i = Parameter(id, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0)
        _values[i] = 0.0f;
}
// Kept as a float, so whole numbers are exact up to 16777216 in magnitude.
void AnimatorPlayback::SetInteger(int id, int value) {
    if (const int i = Parameter(id, AnimatorParameterType::Int, "SetInteger"); i >= 0)
        _values[i] = static_cast<float>(value);
}
int AnimatorPlayback::GetInteger(int id) const {
    const int i = Parameter(id, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? static_cast<int>(_values[i]) : 0;
}
void AnimatorPlayback::SetFloat(int id, float value) {
    if (const int i = Parameter(id, AnimatorParameterType::Float, "SetFloat"); i >= 0)
        _values[i] = value;
}
float AnimatorPlayback::GetFloat(int id) const {
    const int i = Parameter(id, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? _values[i] : 0.0f;
}
void AnimatorPlayback::SetBool(int id, bool value) {
    if (const int i = Parameter(id, AnimatorParameterType::Bool, "SetBool"); i >= 0)
        _values[i] = value ? 1.0f : 0.0f;
}
bool AnimatorPlayback::GetBool(int id) const {
    const int i = Parameter(id, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && _values[i] != 0.0f;
}
bool AnimatorPlayback::IsTriggerSet(std::string_view name) const {
    return GetBool(AnimatorStringToHash(name));
}

// Needs a controller and a valid state index. An empty state counts as one second, so its
// normalised time equals its seconds.
float AnimatorPlayback::StateLength(int state) const {
    const AnimationClipPtr& clip = _controller->States()[state].clip;
    return clip ? clip->Length() : EMPTY_STATE_LENGTH;
}

// A negative speed counts as 0: the state stands still and does not run backwards.
float AnimatorPlayback::StateSpeed(int state) const {
    return std::max(0.0f, _controller->States()[state].speed);
}

// All conditions must hold; an empty list holds.
bool AnimatorPlayback::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const float v = _values[c.parameter];
        bool holds = false;
        switch (c.mode) {
        case ConditionMode::If:
            holds = v != 0.0f;
            break;
        case ConditionMode::IfNot:
            holds = v == 0.0f;
            break;
        case ConditionMode::Greater:
            holds = v > c.threshold;
            break;
        case ConditionMode::Less:
            holds = v < c.threshold;
            break;
        case ConditionMode::Equals:
            // The threshold is rounded, so one stored as 1.9999 still equals the integer 2.
            holds = static_cast<int>(v) == static_cast<int>(std::lround(c.threshold));
            break;
        case ConditionMode::NotEqual:
            holds = static_cast<int>(v) != static_cast<int>(std::lround(c.threshold));
            break;
        }
        if (!holds)
            return false;
    }
    return true;
}

// before/after: the current state's normalised time over this update.
bool AnimatorPlayback::ExitTimeReached(const AnimatorTransition& t, float before, float after) const {
    if (!t.hasExitTime)
        return true;
    const AnimationClipPtr& clip = _controller->States()[_current].clip;
    const bool loop = clip && clip->Loop();
    // Without a loop the test stays true once passed, so a transition whose conditions come true
    // later can still leave.
    if (!loop)
        return after >= t.exitTime;
    // A looping state passes an exit time of 1 or more just once. Below 1 it passes once a cycle:
    // with 0.75, going from 1.7 to 1.8 gives floor(1.05) = 1 against floor(0.95) = 0 and is
    // reached, while 1.8 to 1.9 gives 1 and 1 and is not.
    if (t.exitTime >= 1.0f)
        return before < t.exitTime && after >= t.exitTime;
    // every cycle k at k + exitTime
    return after >= t.exitTime && std::floor(after - t.exitTime) > std::floor(before - t.exitTime);
}

// Cuts straight to a state, dropping any crossfade in progress.
void AnimatorPlayback::Enter(int state, float normalisedTime) {
    _previous = _current;
    _current = state;
    _time = normalisedTime * StateLength(state);
    _next = -1;
    _sourceFrozen = false;
}

// Starts a crossfade, or cuts when seconds is zero or less.
void AnimatorPlayback::Begin(int state, float seconds, float normalisedTime) {
    if (seconds <= 0.0f) {
        Enter(state, normalisedTime);
        return;
    }
    if (IsInTransition()) {
        // Interrupted: freeze the blend of this moment and fade from it.
        _frozen = _last;
        _sourceFrozen = true;
        // The old target becomes the source: when a fade from A to B is interrupted by C, B is
        // current and C next. B's clock runs on, but the picture fades from the frozen blend, so
        // the figure does not jump.
        _previous = _current;
        _current = _next;
        _time = _nextTime;
    }
    _next = state;
    _nextTime = normalisedTime * StateLength(state);
    _elapsed = 0.0f;
    _duration = seconds;
}

// Clears the triggers this transition tested, so that one SetTrigger does not fire it again; bools
// keep their value.
void AnimatorPlayback::Fire(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (_controller->Parameters()[c.parameter].type == AnimatorParameterType::Trigger)
            _values[c.parameter] = 0.0f;
    Begin(t.to, t.duration, t.offset);
}

void AnimatorPlayback::Update(float dt, std::vector<const AnimationEvent*>* events) {
    if (!_controller || _current < 0)
        return;
    // The playback speed scales fades as well as clips: at speed 2 a fade of 0.5 seconds ends
    // after 0.25. A state's own speed affects only its clock.
    const float step = std::max(0.0f, dt) * _speed;

    const float before = _time;
    _time += step * StateSpeed(_current);
    const AnimationClipPtr& clip = _controller->States()[_current].clip;
    // A frozen source is no longer seen moving, so its clip raises no events.
    if (events && clip && !_sourceFrozen)
        clip->CollectEvents(before, _time, *events);

    if (IsInTransition()) {
        const float nextBefore = _nextTime;
        _nextTime += step * StateSpeed(_next);
        const AnimationClipPtr& nextClip = _controller->States()[_next].clip;
        if (events && nextClip)
            nextClip->CollectEvents(nextBefore, _nextTime, *events);
        _elapsed += step;
        // The target's clock has already taken the whole step, so no time is lost when the fade
        // ends within a frame.
        if (_elapsed >= _duration) {
            const float nextTime = _nextTime;
            const int next = _next;
            _previous = _current;
            _current = next;
            _time = nextTime;
            _next = -1;
            _sourceFrozen = false;
            return; // the new state's own transitions are checked from the next update on
        }
    }

    // From here on _current is still the state whose clock went from before to _time, so n0 and n1
    // span this update.
    const float length = StateLength(_current);
    const float n0 = before / length, n1 = _time / length;
    for (const AnimatorTransition& t : _controller->Transitions()) {
        const bool any = t.from == AnimatorTransition::ANY_STATE;
        // During a crossfade only any-state transitions may interrupt.
        if (!any && (IsInTransition() || t.from != _current))
            continue;
        // An any-state transition to the target already being faded to is skipped; otherwise a
        // bool that stays set would restart the fade on every update.
        if (any && ((IsInTransition() && t.to == _next) ||
                    (!t.canTransitionToSelf && t.to == (IsInTransition() ? _next : _current))))
            continue;
        if (!any && !ExitTimeReached(t, n0, n1))
            continue;
        if (t.conditions.empty() && !t.hasExitTime)
            continue; // would fire forever; the loader warns
        if (!ConditionsHold(t))
            continue;
        // The first match wins and ends the search, so the order of transitions is their priority.
        Fire(t);
        break;
    }
}

void AnimatorPlayback::Play(std::string_view state, float normalisedTime) {
    if (!_controller)
        return;
    const int s = _controller->FindState(state);
    if (s < 0) {
        Log::Warning("Animator: Play: no state \"" + std::string(state) + "\" in controller \"" +
                     _controller->Name() + "\"");
        return;
    }
    // Takes effect at once, without testing conditions or clearing triggers.
    Enter(s, normalisedTime);
}

void AnimatorPlayback::CrossFade(std::string_view state, float seconds, float normalisedTime) {
    if (!_controller)
        return;
    const int s = _controller->FindState(state);
    if (s < 0) {
        Log::Warning("Animator: CrossFade: no state \"" + std::string(state) + "\" in controller \"" +
                     _controller->Name() + "\"");
        return;
    }
    Begin(s, seconds, normalisedTime);
}

// Starts from the bind pose, which is also the whole result for a state without a clip.
void AnimatorPlayback::SampleState(int state, float time, const PoseBinding& binding, Pose& out) const {
    out = binding.BindPose();
    const AnimationClipPtr& clip = _controller->States()[state].clip;
    if (clip)
        clip->Sample(clip->LocalTime(time), binding, out);
}

void AnimatorPlayback::Evaluate(const PoseBinding& binding, Pose& out) {
    if (!_controller || _current < 0) {
        out = binding.BindPose();
        return;
    }
    // A rebind can change the number of joints; a frozen pose of another size no longer fits, and
    // the source state is sampled instead.
    if (_sourceFrozen && _frozen.size() == binding.JointCount())
        out = _frozen;
    else
        SampleState(_current, _time, binding, out);
    if (IsInTransition()) {
        // out is both an input and the destination of the blend, so the target needs its own
        // buffer.
        SampleState(_next, _nextTime, binding, _scratch);
        BlendPoses(out, _scratch, TransitionWeight(), out);
    }
    // Begin freezes this pose if the crossfade is interrupted.
    _last = out;
}

const std::string& AnimatorPlayback::CurrentStateName() const {
    return _controller && _current >= 0 ? _controller->States()[_current].name : EMPTY;
}

const std::string& AnimatorPlayback::CurrentClipName() const {
    if (!_controller || _current < 0)
        return EMPTY;
    const AnimationClipPtr& clip = _controller->States()[_current].clip;
    return clip ? clip->Name() : EMPTY;
}

// Not wrapped: three seconds into a clip of two seconds gives 1.5, the middle of the second cycle
// if it loops.
float AnimatorPlayback::NormalizedTime() const {
    return _controller && _current >= 0 ? _time / StateLength(_current) : 0.0f;
}

const std::string& AnimatorPlayback::NextStateName() const {
    return _controller && _next >= 0 ? _controller->States()[_next].name : EMPTY;
}

// Share of the next state in the blend: 0.05 seconds into a fade of 0.2 gives 0.25.
float AnimatorPlayback::TransitionWeight() const {
    if (!IsInTransition())
        return 0.0f;
    return _duration > 0.0f ? std::clamp(_elapsed / _duration, 0.0f, 1.0f) : 1.0f;
}

const std::string& AnimatorPlayback::PreviousStateName() const {
    return _controller && _previous >= 0 ? _controller->States()[_previous].name : EMPTY;
}

} // namespace engine
