#pragma once
// One running instance of an AnimatorController: parameter values, the current
// state and its time, and the crossfade into the next state. Knows nothing of
// scene objects; the Animator component feeds it frame time and applies its pose.
//
// Rules, as the game's engine has them: triggers stay set until a transition
// uses them (or ResetTrigger); a transition with an exit time can only leave at
// that normalised time (each cycle of a looping state when below 1, from then on
// for a one-shot); during a crossfade only any-state transitions are checked, and
// one that fires blends on from the pose of the moment.
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Pose.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimatorPlayback {
  public:
    AnimatorPlayback() = default;
    explicit AnimatorPlayback(AnimatorControllerPtr controller) { SetController(std::move(controller)); }

    // Resets parameters to their defaults and enters the default state.
    void SetController(AnimatorControllerPtr controller);
    const AnimatorControllerPtr& Controller() const { return _controller; }

    // Parameters by name or by AnimatorStringToHash id. Unknown names or wrong types log one
    // warning per parameter and do nothing (getters return 0/false).
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(AnimatorStringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(AnimatorStringToHash(name)); }
    void SetInteger(int id, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(AnimatorStringToHash(name), value); }
    int GetInteger(int id) const;
    int GetInteger(std::string_view name) const { return GetInteger(AnimatorStringToHash(name)); }
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(AnimatorStringToHash(name), value); }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(AnimatorStringToHash(name)); }
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(AnimatorStringToHash(name), value); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(AnimatorStringToHash(name)); }
    bool IsTriggerSet(std::string_view name) const;

    // Advances by dt seconds (times Speed); events crossed on the way are appended.
    void Update(float dt, std::vector<const AnimationEvent*>* events = nullptr);
    // Jumps into a state at once (no blend); normalisedTime in the state's cycles.
    void Play(std::string_view state, float normalisedTime = 0.0f);
    // Blends from the present pose into a state over seconds.
    void CrossFade(std::string_view state, float seconds, float normalisedTime = 0.0f);

    // The pose now: the current state's clip, blended into the next state's during a crossfade.
    void Evaluate(const PoseBinding& binding, Pose& out);

    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed > 0.0f ? speed : 0.0f; }

    const std::string& CurrentStateName() const;
    // Name of the current state's clip ("" for an empty state); during a crossfade, the source's.
    const std::string& CurrentClipName() const;
    bool IsInState(std::string_view state) const { return CurrentStateName() == state; }
    // Current state's time in cycles of its clip (keeps counting past 1).
    float NormalizedTime() const;
    bool IsInTransition() const { return _next >= 0; }
    const std::string& NextStateName() const; // "" when not in a transition
    float TransitionWeight() const;           // 0 .. 1 of the next state; 0 when not in a transition
    // The state that was current before this one ("" at start-up).
    const std::string& PreviousStateName() const;
    // The current state was entered from a different state (not the default state at start-up, not itself).
    bool EnteredFromOtherState() const { return _previous >= 0 && _previous != _current; }

  private:
    int Parameter(int id, AnimatorParameterType type, const char* use) const;
    float StateLength(int state) const;
    float StateSpeed(int state) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t, float before, float after) const;
    void Fire(const AnimatorTransition& t);
    void Begin(int state, float seconds, float normalisedTime);
    void Enter(int state, float normalisedTime);
    void SampleState(int state, float time, const PoseBinding& binding, Pose& out) const;

    AnimatorControllerPtr _controller;
    std::vector<float> _values; // per parameter; ints, bools and triggers stored exactly
    int _current = -1;
    float _time = 0.0f; // seconds of the current state's clip
    int _previous = -1;
    int _next = -1;
    float _nextTime = 0.0f;
    float _elapsed = 0.0f;
    float _duration = 0.0f;
    bool _sourceFrozen = false; // an interrupted crossfade blends from _frozen instead of the current state
    Pose _frozen;
    Pose _last, _scratch; // the last evaluated pose; scratch for blending
    float _speed = 1.0f;
    mutable std::vector<int> _warned; // parameter ids already warned about
};

} // namespace engine
