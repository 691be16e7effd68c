/*
 * Turns keyframe tracks into joint poses and reports the events a stretch of playback passes. The
 * constructor puts the data in order once, and the sampling code relies on that: keys sorted by
 * time, unit rotations and a length above zero. A caller maps its running state time to clip time
 * with LocalTime and passes the result to Sample, while CollectEvents takes the unwrapped state
 * time. After construction the shown methods only read the definition.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {

std::atomic<unsigned long long> g_nextClipId{1};

// Smooth is the cubic 3u^2 - 2u^3, flat at both ends: u = 0.25 gives about 0.156. It expects u
// within 0..1, so callers clamp first.
float Ease(float u, KeyInterpolation mode) {
    return mode == KeyInterpolation::Smooth ? u * u * (3.0f - 2.0f * u) : u;
}

// Finds the keys around t and the blend between them; wraps to the first key for loops.
template <typename Key>
void Bracket(const std::vector<Key>& keys, float t, float length, bool loop, const Key*& a, const Key*& b,
             float& u) {
    // Finds the first key strictly later than t, so a key exactly at t becomes a, the start of the
    // blend. Keys must be sorted and not empty. Of several keys at the same time the last one
    // becomes a, which makes a jump.
    const auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    if (it == keys.begin()) {
        a = b = &keys.front();
        u = 0.0f;
        if (loop && keys.size() > 1 && keys.front().time > 0.0f) {
            // before the first key of a loop: still on the way from the last key round to the first
            a = &keys.back();
            // The gap runs from the last key over the clip's end to the first. With keys at 0.2
            // and 0.8 in a 1 second loop it is 0.4 long, and t = 0.1 gives u = (0.1 + 1 - 0.8) /
            // 0.4 = 0.75.
            const float span = keys.front().time + (length - keys.back().time);
            u = span > 0.0f ? (t + length - keys.back().time) / span : 1.0f;
        }
        return;
    }
    if (it == keys.end()) {
        a = b = &keys.back();
        u = 0.0f;
        if (loop && keys.size() > 1) {
            b = &keys.front();
            // The same gap entered from its other side: with those keys, t = 0.9 gives u = 0.25.
            const float span = (length - keys.back().time) + keys.front().time;
            u = span > 0.0f ? (t - keys.back().time) / span : 0.0f;
        }
        return;
    }
    b = &*it;
    a = &*(it - 1);
    const float span = b->time - a->time;
    u = span > 0.0f ? (t - a->time) / span : 1.0f;
}

} // namespace

AnimationClip::AnimationClip(AnimationClipDef def) : _def(std::move(def)), _id(g_nextClipId++) {
    // Written as a negation so that NaN is replaced too; LocalTime and CollectEvents divide by the
    // length.
    if (!(_def.length > 0.0f))
        _def.length = 1.0f;
    for (JointTrack& track : _def.tracks) {
        // Stable, so keys sharing a time keep their given order, which decides the value before
        // and after a jump.
        std::stable_sort(track.rotations.begin(), track.rotations.end(),
                         [](auto& x, auto& y) { return x.time < y.time; });
        std::stable_sort(track.positions.begin(), track.positions.end(),
                         [](auto& x, auto& y) { return x.time < y.time; });
        for (RotationKey& k : track.rotations)
            k.rotation = glm::normalize(k.rotation);
    }
    std::stable_sort(_def.events.begin(), _def.events.end(),
                     [](auto& x, auto& y) { return x.time < y.time; });
}

float AnimationClip::LocalTime(float stateTime) const {
    if (_def.loop) {
        // fmod keeps the sign of its input: -0.25 in a 1 second loop stays -0.25 and is lifted to
        // 0.75 below.
        const float t = std::fmod(stateTime, _def.length);
        return t < 0.0f ? t + _def.length : t;
    }
    return std::clamp(stateTime, 0.0f, _def.length);
}

void AnimationClip::Sample(float t, const PoseBinding& binding, Pose& pose) const {
    const std::vector<int>& joints = binding.TrackJoints(*this);
    for (size_t i = 0; i < _def.tracks.size(); ++i) {
        const int j = joints[i];
        // A track without a joint in this pose is skipped, and joints or channels without keys
        // keep what the pose already held.
        if (j < 0 || static_cast<size_t>(j) >= pose.size())
            continue;
        const JointTrack& track = _def.tracks[i];
        if (!track.rotations.empty()) {
            const RotationKey *a, *b;
            float u;
            Bracket(track.rotations, t, _def.length, _def.loop, a, b, u);
            glm::quat qb = b->rotation;
            // q and -q are the same rotation; taking the sign nearer to a makes the blend turn the
            // short way.
            if (glm::dot(a->rotation, qb) < 0.0f)
                qb = -qb;
            pose[j].rotation = glm::normalize(
                glm::slerp(a->rotation, qb, Ease(std::clamp(u, 0.0f, 1.0f), _def.interpolation)));
        }
        if (!track.positions.empty()) {
            const PositionKey *a, *b;
            float u;
            Bracket(track.positions, t, _def.length, _def.loop, a, b, u);
            pose[j].position =
                glm::mix(a->position, b->position, Ease(std::clamp(u, 0.0f, 1.0f), _def.interpolation));
        }
    }
}

void AnimationClip::CollectEvents(float from, float to, std::vector<const AnimationEvent*>& out,
                                  int maxCycles) const {
    if (_def.events.empty() || !(to > from))
        return;
    if (!_def.loop) {
        // A one-shot's events happen once; an event at the very end fires when the end is passed.
        for (const AnimationEvent& e : _def.events)
            if (e.time >= from && e.time < to)
                out.push_back(&e);
        return;
    }
    const float length = _def.length;
    // Starts at the cycle containing from. With length 2 and the window [3.5, 4.5), cycles 1 and 2
    // are visited, so an event at 1.8 is found at 3.8 and one at 0.3 at 4.3.
    float cycle = std::floor(from / length);
    for (int pass = 0; pass < maxCycles && cycle * length < to; ++pass, cycle += 1.0f) {
        const float base = cycle * length;
        for (const AnimationEvent& e : _def.events) {
            const float at = base + std::clamp(e.time, 0.0f, length);
            if (at >= from && at < to)
                out.push_back(&e);
        }
    }
}

} // namespace engine
