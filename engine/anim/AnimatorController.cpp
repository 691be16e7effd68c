/*
 * Holds the immutable definition that playbacks share, and looks up states by name and parameters
 * by hash. The constructor moves any-state transitions to the front, otherwise keeping their
 * order, so playback can take the first match.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cassert>

namespace engine {

int AnimatorStringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

AnimatorController::AnimatorController(AnimatorControllerDef def) : _def(std::move(def)) {
    assert(!_def.states.empty() && "an AnimatorController needs at least one state");
    assert(_def.defaultState >= 0 && _def.defaultState < static_cast<int>(_def.states.size()) &&
           "default state out of range");
#ifndef NDEBUG
    // Playback indexes states and parameters with these numbers directly, so they must be in
    // range; builds with NDEBUG do not check them here.
    for (const AnimatorTransition& t : _def.transitions) {
        assert(t.to >= 0 && t.to < static_cast<int>(_def.states.size()) && "transition target out of range");
        assert(t.from >= AnimatorTransition::ANY_STATE && t.from < static_cast<int>(_def.states.size()) &&
               "transition source out of range");
        for (const AnimatorCondition& c : t.conditions)
            assert(c.parameter >= 0 && c.parameter < static_cast<int>(_def.parameters.size()) &&
                   "condition parameter out of range");
    }
#endif
    // Any-state transitions are checked before the current state's own.
    std::stable_partition(_def.transitions.begin(), _def.transitions.end(), [](const AnimatorTransition& t) {
        return t.from == AnimatorTransition::ANY_STATE;
    });
    // Same order as the parameters, so an index found in one list is valid in the other.
    for (const AnimatorParameter& p : _def.parameters)
        _parameterHashes.push_back(AnimatorStringToHash(p.name));
}

std::shared_ptr<const AnimatorController> AnimatorController::BindPoseOnly() {
    // Built on the first call and shared by all callers afterwards.
    static const auto controller = std::make_shared<const AnimatorController>(
        AnimatorControllerDef{.name = "BindPose", .states = {AnimatorState{.name = "BindPose"}}});
    return controller;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < _def.states.size(); ++i)
        if (_def.states[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    return FindParameter(AnimatorStringToHash(name));
}

// Compares hashes only: if two parameter names had the same hash, the earlier parameter would be
// found for both.
int AnimatorController::FindParameter(int hash) const {
    for (size_t i = 0; i < _parameterHashes.size(); ++i)
        if (_parameterHashes[i] == hash)
            return static_cast<int>(i);
    return -1;
}

} // namespace engine
