#pragma once
// The definition of an animation state machine, shared by every figure that uses
// it: parameters, states (one clip each) and transitions with conditions, exit
// times and crossfade durations. AnimatorPlayback runs one instance of it.
#include "engine/anim/AnimationClip.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType : int {
    Float = 1,
    Int = 3,
    Bool = 4,
    Trigger = 9, // a bool that a transition using it resets
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultValue = 0.0f; // for ints the integer value, for bools 0 or 1
};

enum class ConditionMode : int {
    If = 1,    // bool or trigger set
    IfNot = 2, // bool clear
    Greater = 3,
    Less = 4,
    Equals = 6,   // ints
    NotEqual = 7, // ints
};

struct AnimatorCondition {
    ConditionMode mode = ConditionMode::If;
    int parameter = -1; // index into the controller's parameters
    float threshold = 0.0f;
};

struct AnimatorState {
    std::string name;
    AnimationClipPtr clip; // null: an empty state holding the bind pose for a second
    float speed = 1.0f;
};

struct AnimatorTransition {
    static constexpr int ANY_STATE = -1;
    int from = ANY_STATE; // state index, or ANY_STATE
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;           // normalised time of the source state
    float duration = 0.0f;           // seconds of crossfade
    float offset = 0.0f;             // normalised start time in the destination
    bool canTransitionToSelf = true; // any-state transitions only
};

struct AnimatorControllerDef {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions; // checked in order; any-state ones first
    int defaultState = 0;
};

class AnimatorController {
  public:
    // Programmer errors (indices out of range) assert; data goes through AnimationLibrary, which checks
    // first.
    explicit AnimatorController(AnimatorControllerDef def);

    // One state, no clip: what a figure shows when its controller could not be loaded.
    static std::shared_ptr<const AnimatorController> BindPoseOnly();

    const std::string& Name() const { return _def.name; }
    const std::vector<AnimatorParameter>& Parameters() const { return _def.parameters; }
    const std::vector<AnimatorState>& States() const { return _def.states; }
    const std::vector<AnimatorTransition>& Transitions() const { return _def.transitions; }
    int DefaultState() const { return _def.defaultState; }
    int FindState(std::string_view name) const;     // -1 when missing
    int FindParameter(std::string_view name) const; // -1 when missing
    int FindParameter(int hash) const;

  private:
    AnimatorControllerDef _def;
    std::vector<int> _parameterHashes;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

// Stable id of a parameter or state name (32-bit FNV-1a), for the game's cached ids.
int AnimatorStringToHash(std::string_view name);

} // namespace engine
