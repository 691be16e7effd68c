/*
 * Blends two poses joint by joint and ties a figure's joint names to indices, so that a clip's
 * tracks can find their joints without a name search per frame. The name index is fixed at
 * construction, while each clip's track table is built on first request.
 */
#include "engine/anim/Pose.h"

#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

void BlendPoses(const Pose& a, const Pose& b, float weight, Pose& out) {
    const size_t n = std::min(a.size(), b.size());
    // Joints beyond the shorter pose are dropped.
    out.resize(n);
    weight = std::clamp(weight, 0.0f, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        glm::quat qb = b[i].rotation;
        if (glm::dot(a[i].rotation, qb) < 0.0f)
            qb = -qb; // the short way round
        out[i].rotation = glm::normalize(glm::slerp(a[i].rotation, qb, weight));
        out[i].position = glm::mix(a[i].position, b[i].position, weight);
    }
}

PoseBinding::PoseBinding(std::vector<std::string> jointNames, Pose bindPose)
    : _names(std::move(jointNames)), _bindPose(std::move(bindPose)) {
    // A short bind pose is padded with identity joints, so names and poses share one index range.
    _bindPose.resize(_names.size());
    for (size_t i = 0; i < _names.size(); ++i)
        _index.emplace(_names[i], static_cast<int>(i)); // first of a name wins
}

int PoseBinding::JointIndex(const std::string& name) const {
    const auto it = _index.find(name);
    return it == _index.end() ? -1 : it->second;
}

const std::vector<int>& PoseBinding::TrackJoints(const AnimationClip& clip) const {
    auto [it, inserted] = _trackJoints.try_emplace(clip.Id());
    if (inserted) {
        for (const JointTrack& track : clip.Tracks())
            it->second.push_back(JointIndex(track.joint));
    }
    return it->second;
}

} // namespace engine
