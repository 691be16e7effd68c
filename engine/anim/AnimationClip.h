#pragma once
// A keyframed motion of a jointed figure: per named joint, local rotations and
// optionally local positions over time, plus named events at points of the clip
// (the dribble's floor contacts, for instance). Immutable once built.
#include "engine/anim/Pose.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct RotationKey {
    float time; // seconds into the clip
    glm::quat rotation;
};

struct PositionKey {
    float time;
    glm::vec3 position;
};

struct JointTrack {
    std::string joint;
    std::vector<RotationKey> rotations; // sorted by time; empty: the joint's rotation is not animated
    std::vector<PositionKey> positions; // sorted by time; empty: the joint's position is not animated
};

struct AnimationEvent {
    float time = 0.0f; // seconds into the clip
    std::string name;
    std::string text; // optional arguments for the listener
    float number = 0.0f;
    int integer = 0;
};

enum class KeyInterpolation : int {
    Smooth = 0, // eases in and out of every key
    Linear = 1,
};

struct AnimationClipDef {
    std::string name;
    float length = 1.0f; // seconds
    bool loop = false;
    KeyInterpolation interpolation = KeyInterpolation::Smooth;
    std::vector<JointTrack> tracks;
    std::vector<AnimationEvent> events;
};

class AnimationClip {
  public:
    explicit AnimationClip(AnimationClipDef def); // sorts keys and events by time

    const std::string& Name() const { return _def.name; }
    float Length() const { return _def.length; }
    bool Loop() const { return _def.loop; }
    const std::vector<JointTrack>& Tracks() const { return _def.tracks; }
    const std::vector<AnimationEvent>& Events() const { return _def.events; }
    unsigned long long Id() const { return _id; } // unique for the run, unlike the address

    // Clip-local seconds for a state time: wrapped for a loop, held at the end otherwise.
    float LocalTime(float stateTime) const;
    // Writes the animated joints of pose (sized for binding) at clip-local time.
    // A loop blends its last key into its first over the rest of the clip.
    void Sample(float localTime, const PoseBinding& binding, Pose& pose) const;

    // Events whose time lies in [from, to) of state time, in order, loops unrolled
    // (at most maxCycles passes, so a huge step cannot stall the frame).
    void CollectEvents(float from, float to, std::vector<const AnimationEvent*>& out,
                       int maxCycles = 4) const;

  private:
    AnimationClipDef _def;
    unsigned long long _id;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

} // namespace engine
