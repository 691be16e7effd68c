#pragma once
// Poses of a jointed figure: one local rotation and position per bound joint, in the
// order of a PoseBinding's joint names. Clips write only the joints they animate;
// the rest keep the figure's bind pose.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class AnimationClip;

struct JointPose {
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 position{0.0f};
};

using Pose = std::vector<JointPose>;

// out = a blended towards b by weight (0 = a, 1 = b); rotations by shortest-path slerp.
void BlendPoses(const Pose& a, const Pose& b, float weight, Pose& out);

// The joints of one figure and its rest pose, plus per clip which joint each track drives.
class PoseBinding {
  public:
    PoseBinding() = default;
    PoseBinding(std::vector<std::string> jointNames, Pose bindPose);

    const std::vector<std::string>& JointNames() const { return _names; }
    const Pose& BindPose() const { return _bindPose; }
    size_t JointCount() const { return _names.size(); }
    int JointIndex(const std::string& name) const; // -1 when the figure has no such joint
    // Joint index per track of clip (-1 for tracks whose joint the figure lacks); cached.
    const std::vector<int>& TrackJoints(const AnimationClip& clip) const;

  private:
    std::vector<std::string> _names;
    Pose _bindPose;
    std::unordered_map<std::string, int> _index;
    mutable std::unordered_map<unsigned long long, std::vector<int>> _trackJoints; // by clip id
};

} // namespace engine
