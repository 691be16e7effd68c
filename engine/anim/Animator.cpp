/*
 * Connects a playback to scene objects. Rebind resolves the joint names in the controller's clips
 * to objects and records their bind pose; Tick then advances the playback, evaluates a pose in
 * that joint order, writes it to the transforms and raises the events crossed. Ticks come from the
 * AnimationSystem while registered with one, otherwise from Update.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <functional>

namespace engine {
namespace {

// Depth first, parent before children, so when several objects share a name the first one met is
// bound.
GameObject* FindJoint(GameObject& root, const std::string& name) {
    if (root.Name() == name)
        return &root;
    for (const auto& child : root.Children())
        if (GameObject* found = FindJoint(*child, name))
            return found;
    return nullptr;
}

} // namespace

Animator::~Animator() {
    if (_system)
        _system->Unregister(*this);
}

void Animator::SetController(AnimatorControllerPtr controller) {
    _playback.SetController(std::move(controller));
    Rebind();
}

void Animator::Rebind() {
    std::vector<std::string> names;
    std::vector<Joint> joints;
    Pose bind;
    std::string missing;
    // Adds a joint once however many clips key it. names, joints and bind grow together, so one
    // index fits all three; for a new name i is the old size, which is the entry just pushed.
    auto add = [&](const JointTrack& track) {
        auto it = std::find(names.begin(), names.end(), track.joint);
        size_t i = static_cast<size_t>(it - names.begin());
        if (it == names.end()) {
            GameObject* object = FindJoint(GetGameObject(), track.joint);
            if (!object) {
                // The quotes are part of the search, so "Arm" is not taken as listed because
                // "UpperArm" is.
                if (missing.find("\"" + track.joint + "\"") == std::string::npos)
                    missing += (missing.empty() ? "\"" : ", \"") + track.joint + "\"";
                return;
            }
            names.push_back(track.joint);
            joints.push_back({object->Handle(), object});
            const Transform& t = object->GetTransform();
            bind.push_back({t.LocalRotation(), t.LocalPosition()});
        }
        // Flags add up over all clips; a channel that stays false is never written by ApplyPose.
        joints[i].rotation = joints[i].rotation || !track.rotations.empty();
        joints[i].position = joints[i].position || !track.positions.empty();
    };
    if (const auto& controller = _playback.Controller())
        for (const AnimatorState& state : controller->States())
            if (state.clip)
                for (const JointTrack& track : state.clip->Tracks())
                    add(track);
    if (!missing.empty() && missing != _missingWarned)
        Log::Warning("Animator on \"" + GetGameObject().Name() + "\": no joint named " + missing +
                     "; those tracks are ignored");
    // Stored even when empty, so a joint that is found and later lost is reported again.
    _missingWarned = missing;
    _binding = PoseBinding(std::move(names), std::move(bind));
    _joints = std::move(joints);
}

void Animator::Tick(float dt) {
    const auto keepAlive = WeakSelf().lock();                        // an event listener may destroy us
    const AnimatorControllerPtr controller = _playback.Controller(); // keeps the events' clips alive
    _events.clear();
    _playback.Update(dt, &_events);
    _playback.Evaluate(_binding, _pose);
    ApplyPose();
    if (_events.empty())
        return;
    const std::vector<const AnimationEvent*> events = _events; // a listener may tick us again
    for (const AnimationEvent* e : events) {
        // A listener may disable or destroy this animator; the remaining events are then dropped.
        if (IsDestroyed() || !IsActiveAndEnabled())
            break;
        AnimationEventFired.Invoke(*e);
    }
}

void Animator::ApplyPose() {
    for (size_t i = 0; i < _joints.size() && i < _pose.size(); ++i) {
        const Joint& joint = _joints[i];
        // The weak pointer is tested first, since raw may dangle once it has expired.
        if (joint.object.expired() || joint.raw->IsDestroyed())
            continue;
        // A joint whose key did not change keeps its cached world pose, and its children theirs.
        Transform& t = joint.raw->GetTransform();
        // Compared in unit length, so a key that differs from the present rotation only by scale
        // does not count as a change.
        if (joint.rotation && t.LocalRotation() != glm::normalize(_pose[i].rotation))
            t.SetLocalRotation(_pose[i].rotation);
        if (joint.position && t.LocalPosition() != _pose[i].position)
            t.SetLocalPosition(_pose[i].position);
    }
}

void Animator::Awake() {
    Rebind();
}

void Animator::OnEnable() {
    if (auto* system = GetRuntime().GetSystem<AnimationSystem>()) {
        system->Register(*this);
        _system = system;
        return;
    }
    if (!_selfUpdate)
        Log::Warning("Animator on \"" + GetGameObject().Name() +
                     "\": the runtime has no AnimationSystem; it updates in its own Update");
    // Stays set across disabling, so the warning comes once; Update still yields to a system found
    // by a later OnEnable.
    _selfUpdate = true;
}

void Animator::OnDisable() {
    if (_system)
        _system->Unregister(*this);
    _system = nullptr;
}

void Animator::OnDestroy() {
    OnDisable();
}

void Animator::Update() {
    if (_system || !_selfUpdate)
        return;
    const Time& time = GetRuntime().GetTime();
    Tick(_updateMode == AnimatorUpdateMode::UnscaledTime ? time.UnscaledDeltaTime() : time.DeltaTime());
}

} // namespace engine
